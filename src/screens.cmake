# The screens, one target a folder: identity (account), the information pages (info), red envelopes
# (rewards), funds and products (invest). Each target has only its own folder and those of the
# targets it links on its include path, so the folders include each other one way, and an include
# up the order does not build: invest over funds, funds over account, rewards and info, which
# include none of the others (a purchase opens the recharge screen, the My page the red envelopes).
# Where a lower screen opens a higher one (a user's investment opens its product) it goes through a
# maker the higher folder installs (common/ScreenMakers.h). `screens` is all of them.
find_package(pugixml REQUIRED)
# screen_folder(FOLDER [LOWER_FOLDER...]): the target screens_FOLDER over the screen targets named.
function(screen_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(screens_${folder} STATIC ${sources})
  target_include_directories(screens_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  set(lower "")
  foreach(below IN LISTS ARGN)
    list(APPEND lower screens_${below})
  endforeach()
  target_link_libraries(screens_${folder} PUBLIC ${lower} common network qxkit platform_services
    platform_ui platform_net platform_gfx platform_base PRIVATE OpenSSL::Crypto ICU::uc ICU::i18n
    pugixml::pugixml)
  # The folders are compiled alike: the first one's precompiled headers serve the others.
  if(TARGET screens_account AND NOT folder STREQUAL "account")
    target_precompile_headers(screens_${folder} REUSE_FROM screens_account)
  else()
    brevanto_pch(screens_${folder})
  endif()
endfunction()
screen_folder(account)
screen_folder(info)
screen_folder(rewards)
screen_folder(funds account rewards info)
screen_folder(invest funds)
add_library(screens INTERFACE)
target_link_libraries(screens INTERFACE screens_invest)
