// The program started on the page, with the arguments the page's address gives (?variant=N,
// ?lang=L) or, in a learning platform, the pupil's own variant (scorm.js). The language is the
// address's, else the learning platform's preference for the pupil (his own choice, wherever he
// made it: before this browser's memory, which a shared computer holds for another pupil), else
// the one chosen on this browser before, else the language of the platform's pages around the
// lesson, else Russian; a value that is none of the program's is passed over. «Начать заново» starts a new
// instance of the program in the same page: the page, and a learning platform's session with it,
// go on. A script of the page that must do something first (class.js: the pupil joins the
// class server's lesson and is given his variant) sets page.beforeLaunch, a promise's maker: the
// program starts once it resolves. The plain page starts the program at once.
(function () {
  "use strict";
  const page = window.Module.bombdrop;

  // The variant as the program reads it: a whole number 0..999; anything else it refuses.
  function variantNumber(text) {
    return /^[0-9]{1,4}$/.test(text) && Number(text) <= 999 ? Number(text) : null;
  }

  const known = (code) => (page.languages.includes(code) ? code : null);

  function remembered() {
    try {
      return known(localStorage.getItem("bombdrop.language"));
    } catch (error) {
      return null; // storage refused (a file:// page in some browsers, private modes)
    }
  }

  function chosenLanguage() {
    return known(new URLSearchParams(location.search).get("lang")) || known(page.ownLanguage) ||
      remembered() || known(page.platformLanguage) || "ru";
  }

  function launch() {
    const asked = new URLSearchParams(location.search).get("variant");
    const language = chosenLanguage();
    page.setLanguage(language);
    const args = ["--language", language];
    page.launched = true;
    if (asked !== null && !page.variantFixed) {
      args.push("--variant", asked);
      page.variant = variantNumber(asked);
    } else if (page.ownVariant) {
      args.push("--variant", String(page.ownVariant));
      page.variant = page.ownVariant;
    } else {
      page.variant = 0;
    }
    makeBombdrop({
      bombdrop: page,
      arguments: args,
      // A refused argument: the program's one line, in the console and beside the picture.
      printErr: (text) => {
        console.error(text);
        page.notice(text);
      },
    });
  }

  page.launch = () => {
    if (!page.beforeLaunch) return launch();
    page.launched = false;
    page.setLanguage(chosenLanguage());
    page.beforeLaunch().then(launch);
  };
  page.launch();
})();
