# The session object presents the login screen, so the request layer's library needs the
# controllers of the platform UI.
target_link_libraries(network PUBLIC platform_ui)
