// The text field of the game's own forms (a player's name, feedback): a
// real input element over the canvas, where the game draws its box, so
// that a phone opens its keyboard and the system's input methods and the
// browser's fonts serve every script. The game opens and closes it, and
// reads once a frame what happened (backend/web/page_text_input.h): its
// keys never reach the game (they stop at the field).
window.lanehopField = (function () {
  'use strict';
  var DESIGN_WIDTH = 640, DESIGN_HEIGHT = 1136;
  var element = null, box = null;
  var changed = false, entered = false, cancelled = false;

  // The game's box (design points, y up) on the page.
  function place() {
    if (!element || !box) return;
    var canvas = document.getElementById('canvas');
    var r = canvas.getBoundingClientRect();
    var sx = r.width / DESIGN_WIDTH, sy = r.height / DESIGN_HEIGHT;
    element.style.left = (r.left + box.x * sx) + 'px';
    element.style.top = (r.top + (DESIGN_HEIGHT - box.y - box.h) * sy) + 'px';
    element.style.width = (box.w * sx) + 'px';
    element.style.height = (box.h * sy) + 'px';
    element.style.fontSize = Math.max(12, 30 * sy) + 'px';
    element.style.padding = (6 * sy) + 'px ' + (14 * sx) + 'px';
  }

  function make(multiline, most) {
    var made = document.createElement(multiline ? 'textarea' : 'input');
    if (!multiline) made.type = 'text';
    made.maxLength = most;
    made.autocomplete = 'off';
    made.spellcheck = multiline;
    made.setAttribute('aria-label', multiline ? 'Feedback' : 'Your name');
    made.style.cssText = 'position:fixed;box-sizing:border-box;margin:0;border:0;outline:none;resize:none;' +
      'background:#141030;color:#fff;font-family:sans-serif;font-weight:bold;border-radius:0;z-index:10;' +
      'touch-action:manipulation;';
    made.addEventListener('input', function () { changed = true; });
    made.addEventListener('keydown', function (event) {
      event.stopPropagation();  // the game's keys are not the field's
      if (event.key === 'Escape') { cancelled = true; event.preventDefault(); }
      if (event.key === 'Enter' && !multiline) { entered = true; event.preventDefault(); }
    });
    ['keyup', 'keypress'].forEach(function (type) {
      made.addEventListener(type, function (event) { event.stopPropagation(); });
    });
    return made;
  }

  window.addEventListener('resize', place);
  return {
    open: function (text, x, y, w, h, most, multiline) {
      var kind = multiline ? 'TEXTAREA' : 'INPUT';
      if (element && element.tagName !== kind) this.close();
      if (!element) {
        element = make(multiline, most);
        document.body.appendChild(element);
      }
      box = { x: x, y: y, w: w, h: h };
      element.value = text;
      changed = entered = cancelled = false;
      place();
      element.focus();
    },
    close: function () {
      if (element) element.remove();
      element = null;
      box = null;
      changed = entered = cancelled = false;
    },
    // 1: the text changed, 2: Enter, 4: Escape (since the last poll).
    poll: function () {
      var what = (changed ? 1 : 0) | (entered ? 2 : 0) | (cancelled ? 4 : 0);
      changed = entered = cancelled = false;
      return what;
    },
    value: function () { return element ? element.value : ''; },
    shown: function () { return !!element; },
  };
})();
