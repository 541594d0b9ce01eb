#include "command_line.hpp"

#include "error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::Form;

// Only "present" and "7" are files here.
bool exists(const char* path)
{
    // "7" is a number and a file at once, which lets a row show that --guess accepts it as a file,
    // while "3", which is no file, is refused as a shift.
    const std::string_view p = path;
    return p == "present" || p == "7";
}

// A non-empty error marks a row that must fail; its form, rotation and files are then not looked
// at.
struct Row {
    std::vector<std::string> args; // after the program's name
    Form form;
    // The shift after reduction to 0 to 25 and with --decrypt already applied, so both -3 and -d 3
    // give 23. It is compared for Form::text only.
    int rotation;
    std::vector<std::string> files;
    std::string error; // a usage error's message, if any
};

Row runs(std::vector<std::string> args, Form form, int rotation = 0, std::vector<std::string> files = {})
{
    return {std::move(args), form, rotation, std::move(files), ""};
}

Row fails(std::vector<std::string> args, std::string error)
{
    // The form, rotation and files are only fillers, since a failing row is judged by its message
    // alone.
    return {std::move(args), Form::word, 0, {}, std::move(error)};
}

// Rotations are written as the parser must return them: -1 after "--" is 25, and -d with -5 is 5,
// the two signs cancelling. Help and version win even where the other arguments would not do, as
// with x before --version. Messages are compared in full, so a change of wording in the parser, or
// a new language or script in its lists, needs the same change here.
const std::vector<Row> rows = {
    runs({}, Form::word),
    runs({"3"}, Form::text, 3),
    runs({"3", "a", "b"}, Form::text, 3, {"a", "b"}),
    runs({"-d", "3", "a"}, Form::text, 23, {"a"}),
    // Options anywhere, as GNU tools take them.
    runs({"3", "a", "-d"}, Form::text, 23, {"a"}),
    runs({"3", "-d", "a"}, Form::text, 23, {"a"}),
    fails({"a", "--decrypt", "b"}, "bad shift 'a': expected a whole number, such as 3 or -3"),
    runs({"3", "a", "--help"}, Form::help),
    runs({"-h"}, Form::help),
    runs({"x", "--version"}, Form::version),
    // A sign and digits are a shift, or a file after the shift.
    runs({"-3", "a"}, Form::text, 23, {"a"}),
    runs({"-0"}, Form::text, 0),
    runs({"+5"}, Form::text, 5),
    runs({"-d", "-5"}, Form::text, 5),
    runs({"3", "-5", "-d"}, Form::text, 23, {"-5"}),
    runs({"3", "./-5"}, Form::text, 3, {"./-5"}),
    fails({"-", "3"}, "bad shift '-': expected a whole number, such as 3 or -3"),
    runs({"3", "-", "a"}, Form::text, 3, {"-", "a"}),
    // "--" ends the options.
    runs({"--", "-1"}, Form::text, 25),
    runs({"3", "--", "-d", "--help"}, Form::text, 3, {"-d", "--help"}),
    runs({"-d", "--", "3", "-d"}, Form::text, 23, {"-d"}),
    // The guess.
    runs({"-g"}, Form::guess),
    runs({"a", "--guess", "b"}, Form::guess, 0, {"a", "b"}),
    runs({"-g", "--rank", "present"}, Form::rank, 0, {"present"}),
    runs({"--guess", "7"}, Form::guess, 0, {"7"}),
    runs({"-g", "-l", "fr,de", "present"}, Form::guess, 0, {"present"}),
    fails({"-g", "3"}, "--guess finds the shift itself: '3' is no file; to decrypt with a known "
                       "shift, use 'caesar -d 3'"),
    fails({"-g", "present", "-5"}, "--guess finds the shift itself: '-5' is no file; to decrypt "
                                   "with a known shift, use 'caesar -d -5'"),
    fails({"--rank"}, "--rank goes with --guess"),
    fails({"-l", "fr", "3"}, "--language goes with --guess"),
    fails({"-g", "--language=fr,xx"},
          "unknown language 'xx': the languages are en fr de es it pt nl pl cs sk sv da nb fi hu ro "
          "tr hr sl ca id ru uk el bg sr"),
    fails({"-g", "-l"}, "-l needs a LIST, as in 'caesar -g -l fr,de'"),
    fails({"-g", "--language"}, "--language needs a LIST, as in 'caesar -g --language=fr,de'"),
    fails({"3", "-a"}, "-a needs a SET, as in 'caesar -a 0-9 3'"),
    fails({"3", "--alphabet"}, "--alphabet needs a SET, as in 'caesar --alphabet=0-9 3'"),
    fails({"-g", "-d"}, "--guess finds the shift itself: it takes no --decrypt"),
    // Mistakes, each named.
    fails({"-d"}, "missing shift: give a whole number, as in 'caesar 3'"),
    fails({"--"}, "missing shift: give a whole number, as in 'caesar 3'"),
    fails({"-d3"}, "'-d3': give the shift as an argument of its own, as in 'caesar -d 3'"),
    fails({"-dd3x"}, "'-dd3x': give the shift as an argument of its own, as in 'caesar -dd 3'"),
    fails({"-d-3", "f"}, "'-d-3': give the shift as an argument of its own, as in 'caesar -d -3'"),
    fails({"-d+3"}, "'-d+3': give the shift as an argument of its own, as in 'caesar -d +3'"),
    // With -g, a shift is the mistake: the hint is the known shift's.
    fails({"-g3", "a.txt"}, "'-g3': --guess finds the shift itself; to decrypt with a known shift, use "
                            "'caesar -d 3'"),
    fails({"-gd12", "f"}, "'-gd12': --guess finds the shift itself; to decrypt with a known shift, use "
                          "'caesar -d 12'"),
    fails({"-dq", "3"}, "unknown option '-q'"),
    fails({"3", "-x"}, "unknown option '-x'"),
    fails({"--shift=3"}, "unknown option '--shift=3'"),
    fails({"3", "--nope", "a"}, "unknown option '--nope'"),
    fails({"-dé", "3"}, "unknown option '-é'"), // the character, not its first byte
    // What the person typed is repeated with what a terminal would act on
    // escaped, as the ranking's previews show it; a backslash stays.
    fails({"-a", "ab\xff", "3"}, "bad alphabet 'ab\\xff': not valid UTF-8"),
    fails({"-a", "[:\x1b:]", "3"}, "bad alphabet '[:\\x1b:]': unknown class '[:\\x1b:]': the classes are "
                                   "[:lower:], [:upper:], [:digit:] and [:graph:], and the scripts [:ru:], "
                                   "[:ru32:], [:uk:], [:el:], [:bg:] and [:sr:]"),
    fails({"-a", "x\\", "3"},
          R"(bad alphabet 'x\': a backslash escapes only \ and -: write \\ for a backslash)"),
    fails({"-a", "\x01\x02", "-a", "\x01\x03", "3"},
          "bad alphabets: '\\x01' is in two alphabets: a character may turn in one only"),
    fails({"\u202e3\t"}, "bad shift '\\u202e3\\t': expected a whole number, such as 3 or -3"),
    fails({"3\xc2\x9b"}, "bad shift '3\\u009b': expected a whole number, such as 3 or -3"),
    fails({"-g", "-l", "fr,x\xff\n"},
          "unknown language 'x\\xff\\n': the languages are en fr de es it pt nl pl cs sk sv da nb fi "
          "hu ro tr hr sl ca id ru uk el bg sr"),
    fails({"-d\xff"}, "unknown option '-\\xff'"),
    fails({"--n\xe2\x82"}, "unknown option '--n\\xe2\\x82'"),
};

// The arguments after the program's name, as main receives them; the
// names in the command point into args, which must outlive it.
caesar::Command parse(std::vector<std::string>& args)
{
    // The name goes in before any pointer is taken, because the insertion moves the strings and
    // may reallocate the vector. It also changes the caller's vector, so callers pass one that
    // they can spare.
    args.insert(args.begin(), "caesar");
    // The extra slot stays null, as main's argv ends with a null pointer that the count leaves
    // out.
    std::vector<char*> argv(args.size() + 1, nullptr);
    std::transform(args.begin(), args.end(), argv.begin(), [](std::string& t) { return t.data(); });
    return caesar::parse_command_line(static_cast<int>(args.size()), argv.data(), exists);
}

class CommandLine : public testing::TestWithParam<Row> {};

TEST_P(CommandLine, ReadsTheArguments)
{
    const Row& row = GetParam();
    // A copy, because the row is const and parse changes its argument. It is declared out here so
    // that it is still alive when c.files, which points into it, is read below.
    std::vector<std::string> args = row.args;
    if (!row.error.empty()) {
        try {
            parse(args);
            // Reached only when parse returns without throwing. FAIL records the failure and
            // leaves the test by a plain return, so the handler below does not see it.
            FAIL() << "no usage error";
        } catch (const caesar::UsageError& e) {
            EXPECT_EQ(e.what(), row.error);
        }
        return;
    }
    const caesar::Command c = parse(args);
    EXPECT_EQ(c.form, row.form);
    if (row.form == Form::text) {
        EXPECT_EQ(c.rotation, row.rotation);
    }
    // The names are turned into strings first, so that their text is compared and not their
    // addresses.
    EXPECT_EQ(std::vector<std::string>(c.files.begin(), c.files.end()), row.files);
}

// A message that shows a command, as in 'caesar -d 3', shows one that
// runs: its command line is right.
TEST_P(CommandLine, HintsAtCommandsThatRun)
{
    // Rows that run have no message to search, so they pass here at once.
    if (GetParam().error.empty()) {
        return;
    }
    // Holds the message beyond the handler, where the exception and its text are gone. If nothing
    // is thrown it stays empty and the loop finds no command; the test above reports that case.
    std::string error;
    std::vector<std::string> given = GetParam().args;
    try {
        parse(given);
    } catch (const caesar::UsageError& e) {
        error = e.what();
    }
    const std::string start = "'caesar ";
    // A message may show several commands or none, and each search resumes one character after the
    // last match. A quoted argument, as in "bad shift 'a'", does not match, since the quote must
    // be followed by the program's name and a space.
    for (std::size_t at = error.find(start); at != std::string::npos; at = error.find(start, at + 1)) {
        // The command ends at the next quote, so a hint with a quote inside it would be cut short
        // here.
        const std::size_t end = error.find('\'', at + 1);
        ASSERT_NE(end, std::string::npos) << error;
        std::vector<std::string> args;
        // Takes what lies between the program's name and the closing quote: in 'caesar -d 3' the
        // start is 8 characters long and the quote is at 12, which leaves the 4 characters "-d 3".
        // The name is dropped because parse adds it again.
        std::istringstream words(error.substr(at + start.size(), end - at - start.size()));
        // Splitting at white space does no shell unquoting, so a hinted argument must not contain
        // spaces.
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        EXPECT_NO_THROW(parse(args)) << error;
    }
}

// Both tests run on every row, so a new row that fails has its hints checked as well.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, testing::ValuesIn(rows));

} // namespace
