/* Find in page: the browser calls MavuFilter.next(), .previous() and .toggle(). Matches are
   found without regard to case in the page's visible text and marked; the current one is
   scrolled to the middle of the view. */
var MavuFilter = (function () {
  var bars = document.querySelectorAll("#mavu-search-bar");
  for (var b = 0; b < bars.length - 1; b++) {
    var old = bars[b].closest("[data-plugin]") || bars[b];
    old.parentNode.removeChild(old);
  }
  var bar = document.getElementById("mavu-search-bar");
  var field = document.getElementById("mavu-search-field");
  var count = document.getElementById("mavu-search-count");
  var maxMatches = 5000;
  var matches = [];
  var current = -1;
  var query = "";

  function skipped(node) {
    for (var el = node.parentNode; el; el = el.parentNode) {
      if (el.nodeType !== 1) continue;
      var tag = el.nodeName;
      if (tag === "SCRIPT" || tag === "STYLE" || tag === "NOSCRIPT" || tag === "TEXTAREA" || tag === "SELECT") return true;
      if (el.id === "mavu-plugins") return true;
    }
    return false;
  }

  function clear() {
    for (var i = 0; i < matches.length; i++) {
      var mark = matches[i];
      var parent = mark.parentNode;
      if (!parent) continue;
      parent.replaceChild(document.createTextNode(mark.textContent), mark);
      parent.normalize();
    }
    matches = [];
    current = -1;
  }

  function collect(text) {
    var needle = text.toLowerCase();
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null);
    var nodes = [];
    var node;
    while ((node = walker.nextNode())) {
      if (node.nodeValue.length >= needle.length && !skipped(node)) nodes.push(node);
    }
    for (var n = 0; n < nodes.length && matches.length < maxMatches; n++) {
      node = nodes[n];
      var hay = node.nodeValue.toLowerCase();
      var at = hay.indexOf(needle);
      while (at >= 0 && matches.length < maxMatches) {
        var rest = node.splitText(at);
        node = rest.splitText(needle.length);
        var mark = document.createElement("mark");
        mark.className = "mavu-search-match";
        rest.parentNode.replaceChild(mark, rest);
        mark.appendChild(rest);
        matches.push(mark);
        hay = node.nodeValue.toLowerCase();
        at = hay.indexOf(needle);
      }
    }
  }

  function show(index) {
    if (current >= 0 && matches[current]) matches[current].classList.remove("mavu-search-current");
    current = index;
    if (current >= 0) {
      matches[current].classList.add("mavu-search-current");
      matches[current].scrollIntoView({ block: "center", inline: "nearest" });
    }
    count.textContent = query === "" ? "" : (matches.length === 0 ? "0/0" : (current + 1) + "/" + matches.length);
    field.classList.toggle("mavu-search-none", query !== "" && matches.length === 0);
  }

  function search(text) {
    clear();
    query = text;
    if (query !== "") collect(query);
    show(matches.length > 0 ? 0 : -1);
  }

  function step(delta) {
    if (bar.classList.contains("mavu-search-hidden") || query === "") {
      open();
      return;
    }
    if (matches.length === 0) return;
    show((current + delta + matches.length) % matches.length);
  }

  function open() {
    bar.classList.remove("mavu-search-hidden");
    field.focus();
    field.select();
    if (field.value !== query) search(field.value);
  }

  function close() {
    bar.classList.add("mavu-search-hidden");
    clear();
    query = "";
    count.textContent = "";
    field.blur();
  }

  field.addEventListener("input", function () { search(field.value); });
  field.addEventListener("keydown", function (event) {
    if (event.key === "Enter") {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
    } else if (event.key === "Escape") {
      event.preventDefault();
      close();
    }
  });
  document.getElementById("mavu-search-next").addEventListener("click", function () { step(1); });
  document.getElementById("mavu-search-previous").addEventListener("click", function () { step(-1); });
  document.getElementById("mavu-search-close").addEventListener("click", close);
  open();

  return {
    next: function () { step(1); },
    previous: function () { step(-1); },
    toggle: function () {
      if (bar.classList.contains("mavu-search-hidden")) open(); else close();
    }
  };
})();
