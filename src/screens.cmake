# The screens, one target: identity (account), products (invest), funds, red envelopes (rewards) and
# the information pages (info). The folders include each other one way: invest over funds over
# rewards, and account and info below them all (a purchase opens the recharge screen, the My page
# the red envelopes). Where a lower screen opens a higher one (a user's investment opens its product)
# it goes through a maker the higher folder installs (common/ScreenMakers.h). Each folder is on the
# include path; src/app is not.
set(SCREEN_FOLDERS account invest funds rewards info)
set(SCREEN_SOURCES "")
set(SCREEN_INCLUDES "")
foreach(folder ${SCREEN_FOLDERS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND SCREEN_SOURCES ${folder_sources})
    list(APPEND SCREEN_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endif()
endforeach()
find_package(pugixml REQUIRED)
add_library(screens STATIC ${SCREEN_SOURCES})
target_include_directories(screens PUBLIC ${SCREEN_INCLUDES})
brevanto_pch(screens)
target_link_libraries(screens PUBLIC common network qxkit platform_services platform_ui platform_net
  platform_gfx platform_base PRIVATE OpenSSL::Crypto ICU::uc ICU::i18n pugixml::pugixml)
