// The runner's script reader in process: what a line becomes, and hostile
// text that must give a message with its line, never a crash.
#include "KitTest.h"

#include <random>
#include <string>

namespace {

// Reads the text in its constructor and frees the script when it leaves scope, so each case owns
// one parsed script. The reader's message lands in error, bounded by the buffer's size.
struct TScript {
    tHMIScript script{};
    char error[256] = "";
    int result = 0;
    explicit TScript(const std::string& text) { result = hmi_HostScriptRead(text.c_str(), &script, error, sizeof(error)); }
    ~TScript() { hmi_HostScriptFree(&script); }
    // Indexes psCommands without a bound check, so callers check the result and iCount first.
    const tHMIScriptCommand& at(int i) const { return script.psCommands[i]; }
};

// The expected first command of a text: the line it came from, counted from 1, its verb, its two
// numbers and its text.
struct TReadCase {
    const char* text;
    int line;
    tHMIScriptVerb verb;
    long long first, second;
    const char* name;  // nullptr: none
};

const TReadCase ReadCases[] = {
    {"run 0", 1, HMI_SCRIPT_RUN, 0, 0, nullptr},
    {"\n\n  run   12  \n", 3, HMI_SCRIPT_RUN, 12, 0, nullptr},
    {"tap -5 +7", 1, HMI_SCRIPT_TAP, -5, 7, nullptr},
    {"press 0x10 0X1f\nrelease", 1, HMI_SCRIPT_PRESS, 16, 31, nullptr},
    {"set Level 0xffffffff", 1, HMI_SCRIPT_SET, 4294967295LL, 0, "Level"},
    {"set Level -2147483648", 1, HMI_SCRIPT_SET, -2147483648LL, 0, "Level"},
    {"goto 2", 1, HMI_SCRIPT_GOTO, 2, 0, nullptr},
    {"goto Setup2", 1, HMI_SCRIPT_GOTO, 0, 0, "Setup2"},
    {"goto 2nd", 1, HMI_SCRIPT_GOTO, 0, 0, "2nd"},
    {"png  a b.png  # the file", 1, HMI_SCRIPT_PNG, 0, 0, "a b.png"},
    {"tags out#1.txt", 1, HMI_SCRIPT_TAGS, 0, 0, "out#1.txt"},
    {"#run 1\n\t# run 2\r\nrun 3 # 5", 3, HMI_SCRIPT_RUN, 3, 0, nullptr},
};

TEST(RunnerScript, LinesBecomeCommands)
{
    for (const TReadCase& c : ReadCases) {
        SCOPED_TRACE(c.text);
        const TScript s(c.text);
        ASSERT_EQ(s.result, 0) << s.error;
        ASSERT_GE(s.script.iCount, 1);
        EXPECT_EQ(s.at(0).iLine, c.line);
        EXPECT_EQ(s.at(0).eVerb, c.verb);
        // A goto with a name is checked by its text alone.
        if (c.verb != HMI_SCRIPT_GOTO || !c.name) {
            EXPECT_EQ(s.at(0).pllNumbers[0], c.first);
            EXPECT_EQ(s.at(0).pllNumbers[1], c.second);
        }
        if (c.name)
            EXPECT_STREQ(s.at(0).pcText, c.name);
        else
            EXPECT_EQ(s.at(0).pcText, nullptr);
    }
}

TEST(RunnerScript, EmptyScriptHasNoCommands)
{
    // A script with no commands leaves the array null as well as the count at 0.
    for (const char* text : {"", "\n", "# nothing\n\n", "   \r\n\t"}) {
        const TScript s(text);
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.script.iCount, 0);
        EXPECT_EQ(s.script.psCommands, nullptr);
    }
}

TEST(RunnerScript, LongWordsAreCutInMessages)
{
    // The unknown command is quoted cut to its first 40 characters. The 500-digit number is
    // refused with its line, and a path argument keeps all 10000 characters.
    const std::string word(10000, 'w');
    const TScript command(word + "\n");
    EXPECT_STREQ(command.error, ("line 1: unknown command \"" + std::string(40, 'w') + "\"").c_str());
    const TScript number("run " + std::string(500, '9'));
    EXPECT_EQ(number.result, -1);
    EXPECT_EQ(std::string(number.error).rfind("line 1: ", 0), 0u) << number.error;
    const TScript path("png " + word);
    ASSERT_EQ(path.result, 0);
    EXPECT_EQ(std::string(path.at(0).pcText), word);
}

// Text made of the script's own words, digits, blanks and line ends, in
// random order: every read either succeeds with no more commands than lines
// or names a line of the text.
TEST(RunnerScript, RandomTextIsReadOrRefusedWithItsLine)
{
    static const char* const pieces[] = {"run", "press", "move", "release", "tap", "set", "goto", "png", "tags",
                                         " ",   "\t",    "\n",   "\r\n",    "#",   "0x", "-",    "7",   "99999999999",
                                         "x",   "Level", "é",    "\xff",    "\v"};
    // The fixed seed makes the 3000 texts the same on every run.
    std::mt19937 random(12);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        const TScript s(text);
        // One more than the newlines: a \r\n piece counts once, and a lone \v adds no line.
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (s.result == 0) {
            EXPECT_LE(s.script.iCount, lines) << text;
            continue;
        }
        // A refusal returns -1 and leaves no commands, and its message starts with a line number
        // inside the text.
        ASSERT_EQ(s.result, -1) << text;
        int line = 0;
        ASSERT_EQ(sscanf(s.error, "line %d: ", &line), 1) << s.error;
        EXPECT_GE(line, 1) << text;
        EXPECT_LE(line, lines) << text;
        EXPECT_EQ(s.script.iCount, 0);
    }
}

} // namespace
