// What the game calls on the page (src/engine/WebLoop_web.cpp); the page (web/page/mofu-page.js)
// fills in Module.mofuPage. Called on the page's thread only.
mergeInto(LibraryManager.library, {
  mofu_page_frame_shown: function() {
    if (Module.mofuPage) Module.mofuPage.frameShown();
  },
  mofu_page_persist: function() {
    if (Module.mofuPage) Module.mofuPage.persist();
  },
  mofu_page_script_ended: function(error) {
    if (Module.mofuPage) Module.mofuPage.scriptEnded(error ? UTF8ToString(error) : null);
  },
});
