// caesar: moves every ASCII letter a whole number of places along the
// alphabet of its own case; any other byte passes unchanged. With no
// argument it reads a word and the number from standard input; with a
// number on the command line it encrypts whole texts as they stream; with
// --guess it finds the alphabet and the number under which a text reads
// in a language.

#include "command_line.hpp"
#include "console.hpp"
#include "error.hpp"
#include "forms.hpp"
#include "options.hpp"

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

using namespace caesar;

constexpr int usage_status = 2;

} // namespace

int main(int argc, char** argv)
{
    try {
        console::use_binary_mode();
        const Command c = parse_command_line(argc, console::arguments(argc, argv), console::exists);
        switch (c.form) {
        case Form::word:
            encrypt_word();
            return EXIT_SUCCESS;
        case Form::text:
            return encrypt_text(c);
        case Form::guess:
        case Form::rank:
            return guess_text(c, c.form == Form::rank);
        case Form::help:
            write_text(help_page());
            return EXIT_SUCCESS;
        case Form::version:
            write_text("caesar " CAESAR_VERSION "\n");
            return EXIT_SUCCESS;
        }
    } catch (const UsageError& e) {
        console::report(std::string(e.what()) + "\nTry 'caesar --help' for more information.");
        return usage_status;
    } catch (const Error& e) {
        console::report(e.what());
    } catch (const std::bad_alloc&) {
        console::report("out of memory: the word is too long to hold");
    }
    return EXIT_FAILURE;
}
