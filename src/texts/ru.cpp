// The Russian texts: the program's own. Rows and columns are those of the text grid, from 1; a
// line of text is centred on column 40 or set where the drawings leave it room.
#include "display/codepage.h"
#include "display/keys.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

using T = Text;
using W = Words;

// Holds the Russian wording in three tables: texts placed on the grid, words free of it, and
// spoken forms of written signs; kRussianTexts joins them. An entry here gives row, column and
// text. Code page 866 has one byte for a character, so a text's length is its width in columns:
// the 24 characters of kShortPrompt from column 43 end at 66, just before the entry's field at 67.
// Lengthening a text can thus run into a field or drawing. Place 0, 0 lies outside a grid counted
// from 1; such a text continues a line, as "м" does after a height.
constexpr PlacedText kTexts[] = {
    // The intro
    {T::kIntroMakers, 10, 30, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"_cp866},
    {T::kIntroPresent, 11, 45, "ПРЕДСТАВЛЯЮТ:"_cp866},
    // The title
    {T::kTitleWork, 2, 22, "Зачетная работа по физике и информатике"_cp866},
    {T::kTitlePupil, 3, 25, "ученика 8'Г' класса гимназии 2904"_cp866},
    {T::kTitleAuthor, 4, 32, "ВЕЛЕСОВА ДОБРОМИРА"_cp866},
    {T::kTitleTask, 6, 35, "Задание 5"_cp866},
    {T::kTitleTopic1, 7, 21, "Бомбометание с горизонтально летящего с"_cp866},
    {T::kTitleTopic2, 8, 21, "постоянной скоростью самолета по мишени,"_cp866},
    {T::kTitleTopic3, 9, 20, "движущейся в одном направлении с самолетом."_cp866},
    {T::kTitlePressSpace, 20, 33, "Нажмите <Пробел>"_cp866},
    // Two lines within columns 32..72 and 18..74, clear of the triangles.
    {T::kTitleRights1, 22, 32, "(C) 2000 KELDRAN'S WORKS"_cp866},
    {T::kTitleRights2, 23, 18, "LYCEUM'S DIGITAL STUDIOS. ALL RIGHTS RESERVED."_cp866},
    // The menu: the items' rows are the menu's own, each between two of its boxes.
    {T::kMenuHeading, 3, 25, "************  МЕНЮ  ************"_cp866},
    {T::kMenuFullStatement, 6, 34, "Полное условие"_cp866},
    {T::kMenuShortStatement, 9, 27, "Краткое условие и исполнение"_cp866},
    {T::kMenuSolution, 12, 30, "Математическое решение"_cp866},
    {T::kMenuDemonstration, 15, 35, "Демонстрация"_cp866},
    {T::kMenuExit, 18, 38, "Выход"_cp866},
    {T::kMenuKeysHelp, 20, 13, "Выбор пунктов осуществляется с помощью следующих клавиш:"_cp866},
    // The arrows are drawn in columns 27..30 of rows 21 and 22.
    {T::kMenuUp, 21, 21, "Вверх:"_cp866},
    {T::kMenuDown, 22, 21, "Вниз:"_cp866},
    {T::kMenuOr, 22, 35, "или"_cp866},
    {T::kMenuTab, 0, 0, " <Tab>"_cp866},
    {T::kMenuChoose, 23, 21, "Выбор пункта: клавиша <Enter> "_cp866},
    // The full statement; the words are divided where the lines end in a hyphen.
    {T::kFullHeadingLeft, 3, 25, "***ПОЛНОЕ***"_cp866},
    {T::kFullHeadingMiddle, 3, 39, "****"_cp866},
    {T::kFullHeadingRight, 3, 45, "***УСЛОВИЕ***"_cp866},
    {T::kFullLine1, 11, 21, "Бомбардировщик времен Второй мировой войны"_cp866},
    {T::kFullLine2, 12, 21, "летит равномерно со скоростью {plane_kmh} км/ч на"_cp866},
    {T::kFullHeight, 13, 21, "высоте"_cp866},
    {T::kFullHeightAfter, 0, 0, "м. На некотором расстоянии от"_cp866},
    {T::kFullLine4, 14, 21, "него в том же направлении равномерно дви-"_cp866},
    {T::kFullLine5, 15, 21, "жется танк со скоростью {tank_kmh} км/ч. На каком"_cp866},
    {T::kFullLine6, 16, 21, "расстоянии от танка должен находиться са-"_cp866},
    {T::kFullLine7, 17, 21, "молет, чтобы сброшенная с него бомба по-"_cp866},
    {T::kFullLine8, 18, 21, "разила танк."_cp866},
    {T::kFullPressSpace, 23, 33, "Нажмите <Пробел>"_cp866},
    // The solution. The third letter of "раcстояние" is a Latin c, as the page has always shown
    // it. The formulas' blanks leave room for their drawn parts.
    {T::kSolutionHeadingLeft, 3, 25, "*МАТЕМАТИЧ.*"_cp866},
    {T::kSolutionHeadingMiddle, 3, 39, "****"_cp866},
    {T::kSolutionHeadingRight, 3, 45, "***РЕШЕНИЕ**"_cp866},
    {T::kSolutionLine1, 7, 22, "Если снаряд попадет в танк, то конечные"_cp866},
    {T::kSolutionLine2, 8, 21, "координаты танка и снаряда совпадут, т.е."_cp866},
    {T::kSolutionLine3, 9, 21, "начальное раcстояние от самолета до танка"_cp866},
    {T::kSolutionLine4, 10, 21, "равно разности пройденных путей самолетом"_cp866},
    {T::kSolutionLine5, 11, 25, "и танком за время падения снаряда:"_cp866},
    {T::kSolutionDistances, 14, 15, "S = S - S"_cp866},
    {T::kSolutionPlanePath, 16, 15, "S =   t"_cp866},
    {T::kSolutionTankPath, 18, 15, "S =   t"_cp866},
    {T::kSolutionTimeTop, 20, 15, "       2H"_cp866},
    {T::kSolutionTimeBottom, 21, 15, "        g "_cp866},
    {T::kSolutionResultTop, 18, 40, "               2H"_cp866},
    {T::kSolutionResultBottom, 19, 40, "                g"_cp866},
    {T::kSolutionPressSpace, 23, 33, "Нажмите <Пробел>"_cp866},
    // The short statement: the first five columns of each data line stay blank for the drawn
    // symbols, and the entry's field follows the prompt in columns 67..69.
    {T::kShortHeadingLeft, 3, 25, "**КРАТКОЕ***"_cp866},
    {T::kShortHeadingMiddle, 3, 39, "****"_cp866},
    {T::kShortHeadingRight, 3, 45, "***УСЛОВИЕ**"_cp866},
    {T::kShortPlaneSpeed, 8, 18, "     = {plane_kmh} км/ч."_cp866},
    {T::kShortTankSpeed, 10, 18, "     = {tank_kmh} км/ч."_cp866},
    {T::kShortHeight, 12, 18, "     ="_cp866},
    {T::kShortHeightAfter, 0, 0, "м"_cp866},
    {T::kShortLeast, 10, 43, "(Оно должно быть больше"_cp866},
    {T::kShortLeastAfter, 0, 0, "м,"_cp866},
    {T::kShortMost, 11, 44, "но и не должно превышать"_cp866},
    {T::kShortMostAfter, 0, 0, "м)"_cp866},
    {T::kShortPrompt, 8, 43, "Введите расстояние S(м):"_cp866},
    {T::kShortEscHelp, 23, 20, "Для выхода из 'Краткого условия' нажмите <Esc>"_cp866},
    {T::kShortRefused, 18, 27, "Вы ввели неподходящее число !"_cp866},
    {T::kShortEnterOther, 19, 34, "Введите другое!"_cp866},
    // The drop's verdict and question
    {T::kDropHit, 8, 22, "Мои поздравления! Вы поразили танк!"_cp866},
    {T::kDropMiss, 8, 24, "Вам не удалось поразить танк!"_cp866},
    {T::kDropAgain, 10, 22, "Хотите попробовать еще раз ? (y/n)"_cp866},
    // The farewell
    {T::kFarewellThanks, 12, 28, "СПАСИБО  ЗА  ПОСЕЩЕНИЕ!"_cp866},
    {T::kFarewellDate, 23, 30, "15 апреля 2000 года"_cp866},
};
// Compiles only if InNameOrder accepts the table together with kTextCount. A text added to or
// taken from Text therefore has to be matched here, in the same position, and two entries cannot
// simply be swapped to tidy a screen's lines. The place on the screen comes from the row and
// column in the entry, not from its position in the table.
static_assert(InNameOrder(kTexts, kTextCount));

// These words are ordinary literals without _cp866, so they may use signs code page 866 lacks,
// such as the long dash in kWindowTitleVariant. Some are fragments whose blanks and commas do the
// joining: "Экран " before a screen's name, ", выбрано" after an item; trimming them would run
// words together. kClassPending puts {N} last, after a colon, so that one wording suits 1, 2 and 5
// alike. The kSaid words spell letters out as they are pronounced, because they are meant for the
// ear. The 60 in kClassBadName is plain text and does not follow a changed limit.
constexpr NamedWords kWords[] = {
    {W::kWindowTitle, "Задание 5"},
    {W::kScreenIntro, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"},
    {W::kScreenTitle, "Зачетная работа по физике и информатике"},
    {W::kScreenMenu, "Меню"},
    {W::kScreenFullStatement, "Полное условие"},
    {W::kScreenSolution, "Математич. решение"},
    {W::kScreenShortStatement, "Краткое условие"},
    {W::kScreenDrop, ""},
    {W::kScreenDemonstration, ""},
    {W::kScreenFarewell, "Спасибо за посещение!"},
    {W::kScreenStop, ""},
    {W::kSaidUpArrow, "клавиша со стрелкой вверх"},
    {W::kSaidDownArrow, "клавиша со стрелкой вниз"},
    {W::kSaidPlaneSpeed, "скорость самолёта, вэ эс, равна"},
    {W::kSaidTankSpeed, "скорость танка, вэ тэ, равна"},
    {W::kSaidHeight, "высота, аш, равна"},
    {W::kSaidDistances, "эс равно эс эс минус эс тэ."},
    {W::kSaidPlanePath, "эс эс равно вэ эс, умноженной на тэ."},
    {W::kSaidTankPath, "эс тэ равно вэ тэ, умноженной на тэ."},
    {W::kSaidTime, "тэ равно корню квадратному из двух аш, делённых на же."},
    {W::kSaidResult,
     "Ответ в рамке. эс равно разности вэ эс и вэ тэ, умноженной на корень квадратный из двух аш, "
     "делённых на же."},
    {W::kPageScreenNamed, "Экран "},
    {W::kPageScreenUnnamed, "Экран без надписей"},
    {W::kPageChosen, ", выбрано"},
    {W::kPageErased, "Стёрто, "},
    {W::kPagePicture, "Экран программы"},
    {W::kPageKeys, "Клавиши программы"},
    {W::kPageRestart, "Начать заново"},
    {W::kPageFullScreen, "Во весь экран"},
    {W::kPageFullScreenHint, "Во весь экран (Alt+Enter)"},
    {W::kPageTurnHint, "Поверните телефон боком: картинка станет крупнее."},
    {W::kKeySpace, "Пробел"},
    {W::kKeyNameSpace, "Пробел"},
    {W::kKeyNameBackspace, "Стереть"},
    {W::kKeyNameEnter, "Ввод"},
    {W::kKeyNameEscape, "Выход (Esc)"},
    {W::kKeyNameTab, "Табуляция"},
    {W::kKeyNameUp, "Вверх"},
    {W::kKeyNameDown, "Вниз"},
    {W::kKeyNameYes, "y (да)"},
    {W::kKeyNameNo, "n (нет)"},
    {W::kWindowTitleVariant, "Задание 5 — вариант {N}"},
    {W::kPageLanguage, "Язык"},
    {W::kPageAreaNamed, "Задание 5, экран "},
    {W::kPageFirstAsks, "Нажмите любую клавишу."},
    {W::kPageLastAsks, "Чтобы начать заново, нажмите Энтер."},
    {W::kClassHeading, "Вход на урок"},
    {W::kClassName, "Фамилия и имя"},
    {W::kClassClass, "Класс"},
    {W::kClassJoin, "Войти"},
    {W::kClassConnecting, "Соединение с компьютером учителя..."},
    {W::kClassWaiting,
     "Это имя уже вошло на урок с другого устройства. Ждём, когда учитель разрешит."},
    {W::kClassRefused, "Учитель не разрешил войти под этим именем."},
    {W::kClassUnreachable, "Нет связи с компьютером учителя. Попробуйте ещё раз."},
    {W::kClassBadName, "Введите фамилию и имя (не больше 60 знаков)."},
    {W::kClassPending, "Ждут отправки учителю бросков: {N}"},
    {W::kClassSent, "Все броски отправлены учителю"},
    {W::kClassPaused, "Учитель приостановил урок"},
    {W::kClassEnded, "Учитель закончил урок"},
    {W::kClassNotOnList, "Этого имени нет в списке класса: введите его так, как записал учитель."},
    // The page as a lesson of a learning platform, and as an app to install
    {W::kLessonNoCredit, "Просмотр: результаты не записываются"},
    {W::kLessonNotRecorded, "Результаты больше не записываются в журнал курса"},
    {W::kAppDescription,
     "Задача по физике: на каком расстоянии от танка бомбардировщик должен сбросить бомбу"},
    // What the page says to those who follow it by ear, beyond the screen's words
    {W::kLanguageOwnName, "Русский"},
    {W::kPageLanguageNow, "Программа теперь говорит по-русски."},
    {W::kPageBombReleased, "Бомба сброшена."},
    {W::kPageLeaveHint,
     "Шифт и Таб ведут из программы к кнопкам страницы, Таб — обратно в программу."},
};
// The same check as for kTexts, against the count of the words: an entry left out or misplaced is
// meant to stop the build, not to show up as a wrong label. An entry whose word is empty still
// keeps its place in the table.
static_assert(InNameOrder(kWords, kWordsCount));

// Each row pairs a written form with what is said for it. A row with {N} gives three forms parted
// by |, as Russian counts: 1 or 21 takes the first (метр), 2 or 333 the second (метра), 5, 11 or
// 500 the third (метров). Keep all three, in this order. "км/ч" also has a row without a number,
// fixed in the third form. The reading of "(y/n)" names two letters for each answer because on a
// Russian keyboard layout the Y key types "н" and the N key types "т". No static_assert guards
// this table.
constexpr SaidAs kReadings[] = {
    {"(y/n)", "Да, клавиша игрек или русская эн. Нет, клавиша латинская эн или русская тэ."},
    {"S(м)", "эс, в метрах"},
    {"{N} км/ч", "{N} километр в час|{N} километра в час|{N} километров в час"},
    {"км/ч", "километров в час"},
    {"{N} м", "{N} метр|{N} метра|{N} метров"},
    {"т.е.", "то есть"},
    {"математич.", "математическое"},
    {"<Пробел>", "Пробел"},
    {"<Enter>", "Энтер"},
    {"<Esc>", "Эскейп"},
    {"<Tab>", "Таб"},
};

}  // namespace

// Joins the three tables into the one object other files see. The braces name no members, so the
// arrays are matched by position and must keep the order of TextTable's members: placed texts,
// words, readings. Being const at namespace scope, the object can be linked to from elsewhere only
// when an extern declaration of it comes first.
const TextTable kRussianTexts = {kTexts, kWords, kReadings};

}  // namespace bombdrop
