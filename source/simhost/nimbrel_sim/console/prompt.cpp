// The prompt: a person's lines, with line editing and history where libedit is there.
#include "console/prompt.h"

#include <cstdio>
#include <iostream>

#include "console/messages.h"

#if !defined(_WIN32)
#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>

#include "console/key_reader.h"
#include "console/terminal_keeper.h"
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

Prompt::Prompt(std::string_view banner) {
    if (!banner.empty())
        writeOnTerminal(stderr, banner);
}
Prompt::~Prompt() = default;

std::FILE* Prompt::watchedTerminal() const {
    return stderr;
}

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

// The terminal stays in the editor's mode for the whole session, and the
// editor reads its keys from one reader that outlives each line. libedit on
// its own puts the terminal in its mode only once it has printed the prompt,
// and back in the terminal's line mode after each line: keys typed before
// the prompt, or while a command works, were read by the line mode, where a
// Ctrl-D is lost (see KeyReader).
struct Prompt::Editor {
    TerminalKeeper keeper{STDIN_FILENO};  // first made, last gone
    KeyReader keys{STDIN_FILENO};
    FILE* terminal = nullptr;  // where the prompt and the line being typed show
    EditLine* editLine = nullptr;
    History* past = nullptr;  // the lines typed so far, for Up and Down
    bool lineDropped = false;
    int readFailure = 0;  // errno of a failed read of the terminal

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

// libedit's character from the session's key reader, decoded as libedit's
// own reader decodes bytes: a byte that begins no character is dropped, and
// a sequence broken off starts again at the byte that broke it.
int readCharacter(EditLine* editLine, wchar_t* character) {
    Prompt::Editor* editor = editorOf(editLine);
    char bytes[MB_LEN_MAX];
    std::size_t count = 0;
    for (;;) {
        unsigned char key = 0;
        switch (editor->keys.next(key)) {
            case KeyReader::Got::key:
                break;
            case KeyReader::Got::interrupted:
                // After fg the terminal shows what the shell printed: the
                // prompt and the line are drawn again.
                if (TerminalKeeper::takeResized())
                    el_resize(editLine);
                if (TerminalKeeper::takeContinued())
                    el_set(editLine, EL_REFRESH);
                continue;
            case KeyReader::Got::end:
                *character = L'\0';
                return 0;
            case KeyReader::Got::failed:
                editor->readFailure = errno;
                *character = L'\0';
                return -1;
        }
        bytes[count++] = static_cast<char>(key);
        for (;;) {
            std::mbstate_t state{};
            const std::size_t length = std::mbrtowc(character, bytes, count, &state);
            if (length == static_cast<std::size_t>(-2)) {
                if (count == sizeof bytes)
                    count = 0;
                break;
            }
            if (length != static_cast<std::size_t>(-1))
                return 1;
            if (count == 1) {
                count = 0;
                break;
            }
            bytes[0] = bytes[count - 1];
            count = 1;
        }
    }
}

}  // namespace

Prompt::Editor::Editor() {
    terminal = std::fopen("/dev/tty", "w");
    if (terminal == nullptr)
        terminal = stderr;
    editLine = el_init("nimbrel-sim", stdin, terminal, stderr);
    past = history_init();
    HistEvent event;
    history(past, &event, H_SETSIZE, 1000);
    history(past, &event, H_SETUNIQUE, 1);
    el_set(editLine, EL_CLIENTDATA, this);
    el_set(editLine, EL_EDITOR, "emacs");
    el_set(editLine, EL_PROMPT, promptOf);
    el_set(editLine, EL_HIST, history, past);
    // The keeper answers the signals: libedit's own handlers would leave the
    // terminal in its mode between lines, not in the one it was found in.
    el_set(editLine, EL_SIGNAL, 0);
    // While a line is typed, Ctrl-C reaches the editor as a key instead of
    // interrupting the program; Ctrl-Z and Ctrl-\ keep their signals. The
    // key is named twice: libedit takes the character from the terminal's
    // own mode only when it finds that mode changed, which it never does
    // here.
    el_set(editLine, EL_SETTY, "-d", "-intr", "intr=", nullptr);
    // The wide form keeps these names as they are; the narrow one copies them
    // and never frees the copies.
    el_wset(editLine, EL_ADDFN, L"nimbrel-drop-line", L"drop the line being typed", dropLine);
    el_set(editLine, EL_BIND, "^C", "nimbrel-drop-line", nullptr);
    // The person's own ~/.editrc (or $EDITRC) bindings, as other programs
    // that use libedit read them.
    el_source(editLine, nullptr);

    // libedit leaves the terminal, between lines, in its mode for the
    // commands that run there. That mode becomes the editor's own, but for
    // the keys that send signals: Ctrl-C, while a command works, is an
    // interrupt, which stops a run (see InterruptCatcher). So the terminal
    // leaves its line mode once, here, and keys typed while a command works
    // wait, as keys, for the next prompt.
    keys.takeWhatTheTerminalHolds();
    el_set(editLine, EL_SETTY, "-x", "-icanon", "-echo", "-echok", "-iexten", nullptr);
    el_set(editLine, EL_GETCFN, readCharacter);
}

Prompt::Editor::~Editor() {
    el_end(editLine);
    history_end(past);
    if (terminal != stderr)
        std::fclose(terminal);
}

Prompt::Prompt(std::string_view banner) : editor_(std::make_unique<Editor>()) {
    if (!banner.empty())
        writeOnTerminal(editor_->terminal, banner);
}
Prompt::~Prompt() = default;

std::FILE* Prompt::watchedTerminal() const {
    return editor_->terminal;
}

std::optional<std::string> Prompt::nextLine() {
    for (;;) {
        editor_->lineDropped = false;
        int length = 0;
        const char* typed = el_gets(editor_->editLine, &length);
        if (editor_->lineDropped)
            continue;
        if (editor_->readFailure != 0) {
            std::fputs("\n", editor_->terminal);
            std::fflush(editor_->terminal);
            throw UnreadableInput(std::strerror(editor_->readFailure));
        }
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
