// JavaScript the program links in (--js-library).
//
// SDL's audio and timer code calls two of emscripten's helpers from inline
// JavaScript (EM_ASM), which cannot name what it needs: this function names
// them, and app/browser_loop.cpp calls it once so that the link keeps them.
mergeInto(LibraryManager.library, {
  vorlix_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vorlix_keep_sdl_helpers: function () {},
});
