#pragma once
// Asks for memory that another core wrote, or that is read out of order, some steps before it is needed: the
// wait for it is then paid once for many.

namespace kavrin {

inline void prefetch(const void* at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

} // namespace kavrin
