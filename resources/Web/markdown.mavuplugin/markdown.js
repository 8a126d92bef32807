(function () {
  /* cmark writes headings without ids: give each one an id made from its text, so that
     links to "#a-heading" inside the document reach their heading. */
  var used = {};
  function slug(text) {
    var out = "";
    var lower = text.trim().toLowerCase();
    for (var i = 0; i < lower.length; i++) {
      var c = lower.charAt(i);
      if (c === " " || c === "-") {
        out += "-";
      } else if (c === "_" || (c >= "0" && c <= "9") || c.toUpperCase() !== c) {
        out += c;
      }
    }
    return out || "section";
  }
  var headings = document.querySelectorAll(".markdown-body h1, .markdown-body h2, .markdown-body h3, .markdown-body h4, .markdown-body h5, .markdown-body h6");
  for (var i = 0; i < headings.length; i++) {
    var h = headings[i];
    if (h.id) continue;
    var base = slug(h.textContent);
    var id = base;
    var n = used[base] || 0;
    while (document.getElementById(id)) {
      n += 1;
      id = base + "-" + n;
    }
    used[base] = n;
    h.id = id;
  }
})();
