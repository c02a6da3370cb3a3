// How many canvas pixels the game draws to a CSS pixel. SDL asks emscripten for the device's
// ratio when it makes the window and at every resize of the page; this answer gives the page a
// say in it, so that a phone too slow to composite its full density can have the canvas held
// lower (Module.cap_pixel_ratio, in web/page.js). Linked with --js-library, it stands in for
// emscripten's own function of the same name.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var device = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Module['cap_pixel_ratio'] ? Module['cap_pixel_ratio'](device) : device;
  },
});
