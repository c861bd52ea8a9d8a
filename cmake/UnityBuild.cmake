# Unity builds (BREVANTO_UNITY_BUILD, on in scripts/test): each target's sources are compiled in
# batches of eight, one translation unit a batch, so the headers every file includes are parsed, and
# the templates and inline functions they share are instantiated and optimised, once a batch rather
# than once a file (some 40 % less compiler time).
#
# In a batch the files share one scope: a name a file keeps to itself (a constant or a helper in an
# anonymous namespace, a static function) clashes with the same name in another file of its batch,
# and the macros of a header one file includes reach the files after it. The files below are
# compiled on their own for that reason. Each keeps a name another file of its target keeps too (all
# of them listed, not only those that share a batch today, so that a file added or removed elsewhere
# never brings two together), or includes headers whose macros break the others (X11's None through
# SDL). A file added later that clashes is added here: the compiler's "redefinition of" names it.
function(brevanto_unity_alone target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(files "")
  foreach(file IN LISTS ARGN)
    list(APPEND files ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

brevanto_unity_alone(platform_ui platform/ui/Renderer.cpp)
brevanto_unity_alone(platform_net platform/net/ImageLoader.cpp)
brevanto_unity_alone(platform_services
  platform/services/PhoneDialer.cpp platform/services/PushService.cpp platform/services/SecureStore.cpp
  platform/services/ShareService.cpp)
brevanto_unity_alone(screens
  src/account/AddCustomCell.cpp src/account/LoginVC.cpp src/account/MyAddressListCell.cpp
  src/account/MyFillAddressCell.cpp src/account/MyInfoCell.cpp src/account/MyModifyLoginPwdVC.cpp
  src/account/MyRealNameCertificationVC.cpp src/account/MyRealNameUpCardImageVC.cpp src/account/NewPwdVC.cpp
  src/funds/MyHeadCell.cpp src/funds/MyInvestmentCell.cpp src/funds/MyInvestmentVC.cpp src/funds/MyRechareVC.cpp
  src/funds/MyWithdrawVC.cpp src/funds/WithDrawPhoneIndentifyVC.cpp
  src/info/FeedBackVCViewController.cpp src/info/IdeaInfoVC.cpp src/info/MessageListVC.cpp
  src/invest/InvestCell.cpp src/invest/InvestDetailHeadView.cpp src/invest/InvestDetailVC.cpp
  src/invest/InvestMoreInfoVC.cpp src/invest/InvestVC.cpp
  src/rewards/SelectLuckyMoneyVC.cpp)
brevanto_unity_alone(service_lib service/Service.cpp)
brevanto_unity_alone(brevanto_host sim/DesktopHost.cpp sim/SdlLibrary.cpp)

brevanto_unity_alone(account_tests tests/account/SecuritySettingsTest.cpp)
brevanto_unity_alone(funds_tests tests/funds/WithdrawTest.cpp)
brevanto_unity_alone(gfx_tests tests/gfx/TextLayoutCacheTest.cpp)
brevanto_unity_alone(hostile_tests tests/hostile/HostileTransferTest.cpp)
brevanto_unity_alone(intents_tests tests/intents/RoadEndTest.cpp)
brevanto_unity_alone(invest_tests tests/invest/PurchaseInFlightTest.cpp)
brevanto_unity_alone(rewards_tests tests/rewards/SelectLuckyMoneyTest.cpp)
brevanto_unity_alone(service_tests
  tests/service/BadClientTests.cpp tests/service/HostileClientTests.cpp tests/service/HostileStandInTests.cpp
  tests/service/SessionTests.cpp)
brevanto_unity_alone(sim_tests tests/sim/X11Probe.cpp)
brevanto_unity_alone(ui_tests tests/ui/DrawingPathTest.cpp)

brevanto_unity_alone(invest_bench bench/invest/HostileContentBench.cpp bench/invest/InvestBench.cpp)
brevanto_unity_alone(net_bench bench/net/PictureBench.cpp)
