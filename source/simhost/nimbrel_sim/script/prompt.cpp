#include "script/prompt.h"

#include <cstdio>
#include <iostream>

#if !defined(_WIN32)
#include <histedit.h>
#endif

namespace nimbrel_sim {

namespace {

constexpr const char* promptText = "nimbrel-sim> ";

// What a line must not outgrow, and what is left of it once its line end is
// gone.
std::string checkedLine(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() > longestLine)
        throw LineTooLong();
    return line;
}

}  // namespace

#if defined(_WIN32)

// The console's own line input: it has its own editing and history keys.
struct Prompt::Editor {};

Prompt::Prompt() = default;
Prompt::~Prompt() = default;

std::optional<std::string> Prompt::nextLine() {
    std::cerr << promptText << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::cerr << '\n';
        return std::nullopt;
    }
    return checkedLine(std::move(line));
}

#else

struct Prompt::Editor {
    FILE* terminal = nullptr;  // where the prompt and the line being typed show
    EditLine* editLine = nullptr;
    History* past = nullptr;  // the lines typed so far, for Up and Down
    bool lineDropped = false;

    Editor();
    ~Editor();
};

namespace {

const char* promptOf(EditLine*) {
    return promptText;
}

Prompt::Editor* editorOf(EditLine* editLine) {
    void* editor = nullptr;
    el_get(editLine, EL_CLIENTDATA, &editor);
    return static_cast<Prompt::Editor*>(editor);
}

// Ctrl-C at the prompt: the line being typed is dropped and a fresh prompt
// comes, as in a shell. libedit ends the line; nextLine forgets it.
unsigned char dropLine(EditLine* editLine, int) {
    Prompt::Editor* editor = editorOf(editLine);
    editor->lineDropped = true;
    // The cursor goes to the end of the line first, past what follows it.
    const LineInfo* line = el_line(editLine);
    std::fwrite(line->cursor, 1, static_cast<std::size_t>(line->lastchar - line->cursor),
                editor->terminal);
    std::fputs("^C\n", editor->terminal);
    return CC_NEWLINE;
}

}  // namespace

Prompt::Editor::Editor() {
    terminal = std::fopen("/dev/tty", "w");
    FILE* shownOn = terminal != nullptr ? terminal : stderr;
    if (terminal == nullptr)
        terminal = stderr;
    editLine = el_init("nimbrel-sim", stdin, shownOn, stderr);
    past = history_init();
    HistEvent event;
    history(past, &event, H_SETSIZE, 1000);
    history(past, &event, H_SETUNIQUE, 1);
    el_set(editLine, EL_CLIENTDATA, this);
    el_set(editLine, EL_EDITOR, "emacs");
    el_set(editLine, EL_PROMPT, promptOf);
    el_set(editLine, EL_HIST, history, past);
    // libedit puts the terminal back as it was when a signal stops or ends
    // the program while a line is typed.
    el_set(editLine, EL_SIGNAL, 1);
    // While a line is typed, Ctrl-C reaches the editor as a key instead of
    // interrupting the program; Ctrl-Z and Ctrl-\ keep their signals.
    el_set(editLine, EL_SETTY, "-d", "-intr", nullptr);
    // The wide form keeps these names as they are; the narrow one copies them
    // and never frees the copies.
    el_wset(editLine, EL_ADDFN, L"nimbrel-drop-line", L"drop the line being typed", dropLine);
    el_set(editLine, EL_BIND, "^C", "nimbrel-drop-line", nullptr);
    // The person's own ~/.editrc (or $EDITRC) bindings, as other programs
    // that use libedit read them.
    el_source(editLine, nullptr);
}

Prompt::Editor::~Editor() {
    el_end(editLine);
    history_end(past);
    if (terminal != stderr)
        std::fclose(terminal);
}

Prompt::Prompt() : editor_(std::make_unique<Editor>()) {}
Prompt::~Prompt() = default;

std::optional<std::string> Prompt::nextLine() {
    for (;;) {
        editor_->lineDropped = false;
        int length = 0;
        const char* typed = el_gets(editor_->editLine, &length);
        if (editor_->lineDropped)
            continue;
        if (typed == nullptr || length <= 0) {
            // Ctrl-D: the shell's prompt should start on a line of its own.
            std::fputs("\n", editor_->terminal);
            std::fflush(editor_->terminal);
            return std::nullopt;
        }
        std::string line = checkedLine(std::string(typed, static_cast<std::size_t>(length)));
        if (line.find_first_not_of(" \t") != std::string::npos) {
            HistEvent event;
            history(editor_->past, &event, H_ENTER, line.c_str());
        }
        return line;
    }
}

#endif

}  // namespace nimbrel_sim
