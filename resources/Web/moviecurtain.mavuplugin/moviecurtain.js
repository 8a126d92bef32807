/* The window closes two seconds after this runs: draw the curtain over the page meanwhile. */
(function () {
  var curtain = document.getElementById("mavu-curtain");
  if (!curtain) return;
  window.requestAnimationFrame(function () {
    window.requestAnimationFrame(function () {
      curtain.classList.add("mavu-curtain-closed");
    });
  });
})();
