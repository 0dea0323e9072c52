// The video worker's program draws with SDL's emscripten driver into the
// worker's OffscreenCanvas (Module.canvas). A worker has no page: what the
// driver asks of one is answered here from that canvas -- every element it
// looks for is the canvas, the "screen" is the canvas's size, a window
// title and CSS sizes have nowhere to go, and no event ever comes (the
// listeners SDL asks for are not made). Linked into lanehop-video only.
var lanehopVideoCanvas = {
  $findEventTarget: function (target) { return Module['canvas']; },
  $findCanvasEventTarget: function (target) { return Module['canvas']; },
  $getBoundingClientRect: function (e) {
    return { left: 0, top: 0, width: Module['canvas'].width, height: Module['canvas'].height };
  },
  emscripten_get_screen_size: function (width, height) {
    HEAP32[width >> 2] = Module['canvas'].width;
    HEAP32[height >> 2] = Module['canvas'].height;
  },
  emscripten_set_window_title: function (title) {},
  emscripten_set_element_css_size: function (target, width, height) { return 0; },
  emscripten_get_element_css_size: function (target, width, height) {
    HEAPF64[width >> 3] = Module['canvas'].width;
    HEAPF64[height >> 3] = Module['canvas'].height;
    return 0;
  },
};
['mousemove', 'mousedown', 'mouseup', 'mouseenter', 'mouseleave', 'wheel', 'focus', 'blur', 'touchstart',
 'touchend', 'touchmove', 'touchcancel', 'pointerlockchange', 'keydown', 'keyup', 'keypress', 'fullscreenchange',
 'resize', 'visibilitychange', 'beforeunload'].forEach(function (event) {
  lanehopVideoCanvas['emscripten_set_' + event + '_callback_on_thread'] = function () { return 0; };
});
mergeInto(LibraryManager.library, lanehopVideoCanvas);
