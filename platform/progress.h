#pragma once
// Long work tells how far it has come, so the window can show it and let the author stop it. The readers and
// writers take a Progress as an optional parameter; the command line passes none.
#include <cstddef>

namespace kavrin {

class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` (0: not known); false once the author asked the work to stop.
    virtual bool step(std::size_t done, std::size_t total) = 0;
};

// Thrown where the author stopped the work. Whatever the work had made is dropped as the stack unwinds, so
// everything stays as it was; the command ends without a message.
struct WorkStopped {};

// Reports to `progress`, when there is one; throws WorkStopped when the author stopped the work.
inline void reportProgress(Progress* progress, std::size_t done, std::size_t total)
{
    if (progress && !progress->step(done, total))
        throw WorkStopped{};
}

// How often the loops over topics report: often enough to repaint, seldom enough to cost nothing.
inline constexpr std::size_t progressEvery = 256;

// One of `parts` equal stretches of a work, each counting to the same total: the whole counts on through
// them all to that total once.
class ProgressPart : public Progress {
public:
    ProgressPart(Progress* whole, std::size_t part, std::size_t parts) : whole_(whole), part_(part), parts_(parts) {}
    bool step(std::size_t done, std::size_t total) override
    {
        return whole_->step((part_ * total + done) / parts_, total);
    }
    // Itself, or nothing when there is no whole to report to.
    Progress* get() { return whole_ ? this : nullptr; }

private:
    Progress* whole_;
    std::size_t part_;
    std::size_t parts_;
};

} // namespace kavrin
