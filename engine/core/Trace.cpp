/*
 * Holds the one recorder sink, created empty on first use.
 */
#include "engine/core/Trace.h"

namespace engine {

Trace::Sink& Trace::Sink_() {
    static Sink sink;
    return sink;
}

}  // namespace engine
