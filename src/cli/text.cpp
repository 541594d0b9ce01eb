// The form with a shift on the command line: each input streamed through
// the shift, a block at a time.
#include "forms.hpp"

#include "caesar.hpp"
#include "hint.hpp"

#include <string>

namespace caesar {

int encrypt_text(const Command& c)
{
    const ReadBuffer block;
    Shifter shifter(c.alphabets, c.alphabets.empty() ? std::span<const int>(&c.rotation, 1)
                                                     : std::span<const int>(c.rotations));
    NothingMoved watch(c.alphabets, c.sets);
    const bool several = c.files.size() > 1;
    return for_each_input(c.files, [&](console::Input& in, const char* name) {
        shifter.stream(
            block.span(),
            [&](char* buf, std::size_t size) {
                const std::size_t n = in.read(buf, size);
                watch.see({buf, n});
                return n;
            },
            console::write_output);
        if (const std::string hint = watch.hint(); !hint.empty()) {
            const std::string shown = shown_name(name);
            console::report(several ? "'" + shown + "': " + hint : hint);
        }
    });
}

} // namespace caesar
