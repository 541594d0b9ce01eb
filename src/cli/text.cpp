// The form with a shift on the command line: each input streamed through
// the shift, a block at a time.
#include "forms.hpp"

#include "caesar.hpp"

namespace caesar {

int encrypt_text(const Command& c)
{
    const ReadBuffer block;
    Shifter shifter(c.alphabets, c.alphabets.empty() ? std::span<const int>(&c.rotation, 1)
                                                     : std::span<const int>(c.rotations));
    return for_each_input(c.files, [&](console::Input& in, const char*) {
        shifter.stream(
            block.span(), [&in](char* buf, std::size_t size) { return in.read(buf, size); },
            console::write_output);
    });
}

} // namespace caesar
