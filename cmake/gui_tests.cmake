# wob_gui_tests(<gtest target> [TIMEOUT <seconds>] [WM] [DBUS])
# Registers each case of a GoogleTest program as its own CTest test that runs in its own process
# on its own virtual X display (tests/native/support/with-xvfb.sh), with its own time-out.
# WM adds a window manager (openbox), DBUS a session bus.
function(wob_gui_tests target)
  cmake_parse_arguments(G "WM;DBUS" "TIMEOUT" "" ${ARGN})
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT 60)
  endif()
  set(env)
  if(G_WM)
    list(APPEND env WOB_WM=1)
  endif()
  if(G_DBUS)
    list(APPEND env WOB_DBUS=1)
  endif()
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/native/support/with-xvfb.sh)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${G_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
