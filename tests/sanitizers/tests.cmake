# Run by ctest once the suites' tests are known.
# Mesa's software GL driver, which the offscreen window brings up through EGL, leaks at start and is
# unloaded before the leak check: its frames then have no module, and only a full stack reaches the
# SDL call a suppression can name. Full stacks slow every allocation, so only this test takes them.
set_tests_properties("SdlWindowWithoutDisplay.RefusesTheOffScreenFallbackButNotAnAskedDriver" PROPERTIES
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
