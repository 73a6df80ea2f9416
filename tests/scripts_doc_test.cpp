// docs/scripts.md against the tables the program is made from: every list of
// the game kinds there, the table of commands and the table of escapes name
// exactly what the code's tables hold, so that a kind, a command or an
// escape added to the code and not to the docs, or dropped from the code and
// not from the docs, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/commands.h"
#include "sim/game_kind.h"
#include "text/escapes.h"

namespace {

using Names = std::set<std::string>;

std::string scriptsDoc() {
    std::ifstream file(NIMBREL_SCRIPTS_DOC, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << NIMBREL_SCRIPTS_DOC;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text that the one match of `pattern` in the docs captures.
std::string capturedOnce(const std::string& doc, const std::string& pattern) {
    const std::regex search(pattern);
    std::vector<std::string> found;
    for (auto at = std::sregex_iterator(doc.begin(), doc.end(), search);
         at != std::sregex_iterator(); ++at) {
        found.push_back((*at)[1].str());
    }
    EXPECT_EQ(found.size(), 1u) << "docs/scripts.md should match " << pattern << " once";
    return found.empty() ? std::string() : found.front();
}

// "a, b, c or d", "a|b|c" or "`a`, `b` or `c`" as its items, in a list that
// may break over lines.
Names listed(std::string list) {
    list = std::regex_replace(list, std::regex(R"(\s+)"), " ");
    list = std::regex_replace(list, std::regex(R"(`|\\)"), "");
    list = std::regex_replace(list, std::regex(R"(, | or |\|)"), ",");
    Names names;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');)
        names.insert(item);
    return names;
}

// What each side names that the other lacks, for the failure's message.
std::string difference(const Names& doc, const Names& code) {
    std::string text;
    for (const std::string& name : doc) {
        if (!code.contains(name))
            text += " the docs name \"" + name + "\", which the code's table lacks;";
    }
    for (const std::string& name : code) {
        if (!doc.contains(name))
            text += " the docs leave out \"" + name + "\";";
    }
    return text;
}

template <class Rows, class Part>
Names namesOf(const Rows& rows, Part part) {
    Names names;
    for (const auto& row : rows)
        names.emplace(part(row));
    return names;
}

// Each place of the docs that lists the game kinds: by the words scripts
// write, or by those the tools show.
struct KindList {
    const char* where;
    const char* pattern;  // captures the list
    bool texts;
};

TEST(ScriptsDoc, EachListOfTheGameKindsNamesEveryKindOfTheCode) {
    const std::string doc = scriptsDoc();
    const Names names = namesOf(sim::gameKinds, [](const auto& row) { return row.name; });
    const Names texts = namesOf(sim::gameKinds, [](const auto& row) { return row.text; });
    const KindList lists[] = {
        {"the row of match in the table of commands", R"(\| `match ([a-z\\|]+)` \|)", false},
        {"the message of an unknown kind", R"(unknown game kind "[^"]*"; expected ([a-z,\s]+)`)",
         false},
        {"the line of --events for a new game",
         R"(the kind of game changed: ((?:`[a-z ]+`(?:, | or ))+`[a-z ]+`))", true},
        {"the game row of the timeline's strip", R"(The \*game\* row: ([a-z,\s]+), hatched)", true},
    };
    for (const KindList& list : lists) {
        const Names named = listed(capturedOnce(doc, list.pattern));
        const Names& code = list.texts ? texts : names;
        EXPECT_EQ(named, code) << list.where << ":" << difference(named, code);
    }
}

// The first cell of each row of the table under "## Commands": the forms of
// the commands, each in backticks.
std::vector<std::string> commandForms(const std::string& doc) {
    const std::string table = capturedOnce(
        doc, R"(## Commands\s+\| command \| effect \|\n\|---\|---\|\n((?:\|[^\n]*\n)+))");
    std::vector<std::string> forms;
    // A cell ends at a bar that no backslash escapes.
    const std::regex firstCell(R"(^\| ((?:[^|\\]|\\.)+) \|)");
    const std::regex form("`([^`]+)`");
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        std::smatch cell;
        EXPECT_TRUE(std::regex_search(row, cell, firstCell)) << row;
        const std::string text = cell[1].str();
        for (auto at = std::sregex_iterator(text.begin(), text.end(), form);
             at != std::sregex_iterator(); ++at) {
            forms.push_back((*at)[1].str());
        }
    }
    return forms;
}

std::vector<std::string> wordsOf(const std::string& form) {
    std::istringstream in(form);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST(ScriptsDoc, TheTableOfCommandsNamesEveryCommandAndExpectation) {
    const std::vector<std::string> forms = commandForms(scriptsDoc());
    Names commands;
    Names expectations;
    for (const std::string& form : forms) {
        const std::vector<std::string> words = wordsOf(form);
        commands.insert(words.front());
        if (words.front() == "expect" && words.size() > 1)
            expectations.insert(words[1]);
    }
    const std::vector<std::string> commandList = nimbrel_sim::commandNames();
    const std::vector<std::string> expectationList = nimbrel_sim::expectationNames();
    const Names codeCommands(commandList.begin(), commandList.end());
    const Names codeExpectations(expectationList.begin(), expectationList.end());
    EXPECT_EQ(commands, codeCommands) << "commands:" << difference(commands, codeCommands);
    EXPECT_EQ(expectations, codeExpectations)
        << "expect's checks:" << difference(expectations, codeExpectations);
}

TEST(ScriptsDoc, TheTableOfEscapesNamesEveryEscape) {
    const std::string table =
        capturedOnce(scriptsDoc(), R"(\| escape \| byte \|\n\|---\|---\|\n((?:\|[^\n]*\n)+))");
    Names doc;
    const std::regex escape(R"(`(\\[^`]+)`)");
    for (auto at = std::sregex_iterator(table.begin(), table.end(), escape);
         at != std::sregex_iterator(); ++at) {
        doc.insert((*at)[1].str());
    }
    Names code = namesOf(nimbrel_sim::textEscapes, [](const nimbrel_sim::TextEscape& row) {
        return std::string{'\\', row.letter};
    });
    code.insert(std::string{'\\', nimbrel_sim::hexEscapeLetter} + "HH");
    EXPECT_EQ(doc, code) << "escapes:" << difference(doc, code);
}

}  // namespace
