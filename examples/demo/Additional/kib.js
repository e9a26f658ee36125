// The page side of the bridge: window.external.SK2Command runs a command of
// the browser ("Target,Command,Parameter"), window.external.SK2GetValue
// returns a text with its placeholders expanded. Opened in an ordinary web
// browser the pages still work; the calls then do nothing.
var kib = (function () {
  function bridge() {
    try {
      var e = window.external;
      if (e && typeof e.SK2Command !== "undefined" && typeof e.SK2GetValue !== "undefined") return e;
    } catch (err) { /* no bridge here */ }
    return null;
  }

  return {
    available: function () { return bridge() !== null; },

    command: function (text) {
      var b = bridge();
      if (!b) return false;
      try { b.SK2Command(text); return true; } catch (err) { return false; }
    },

    value: function (text, fallback) {
      var b = bridge();
      if (!b) return fallback === undefined ? "" : fallback;
      try { return String(b.SK2GetValue(text)); } catch (err) { return fallback === undefined ? "" : fallback; }
    },

    // Tool webs report their page titles to the same "Page Title" labels as
    // the main view, and at start they finish loading after it. A page of the
    // main view calls this to put its own title back: it toggles an invisible
    // character at the end of its title until the label shows it.
    claimTitle: function () {
      if (!this.available()) return;
      var self = this, base = document.title, tries = 0;
      var timer = setInterval(function () {
        var shown = self.value("<_PageTitle.text_>", base).replace(/\u200b/g, "");
        if (shown !== base) document.title = document.title === base ? base + "\u200b" : base;
        if (++tries >= 12) clearInterval(timer);
      }, 400);
    },

    // Fills every element with a data-kib attribute with the value of its text.
    fill: function (root) {
      var nodes = (root || document).querySelectorAll("[data-kib]");
      for (var i = 0; i < nodes.length; i++) {
        var v = this.value(nodes[i].getAttribute("data-kib"), null);
        if (v !== null && v !== "") nodes[i].textContent = v;
      }
    }
  };
})();
