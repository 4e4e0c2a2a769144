// Tests set up the state a command starts from (a designed filter, a format, edited taps)
// directly in the session's current filter, which only the session's commands change otherwise.
#pragma once

#include "workspace/current_filter.h"
#include "workspace/design_session.h"

namespace ondela {

struct SessionTestAccess {
    static CurrentFilter& Current(DesignSession& session) { return session.m_current; }
};

// The session's current filter, to be written by a test.
inline CurrentFilter& CurrentOf(DesignSession& session) {
    return SessionTestAccess::Current(session);
}
inline const CurrentFilter& CurrentOf(const DesignSession& session) {
    return session.Current();
}

}  // namespace ondela
