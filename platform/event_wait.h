#pragma once

// Dispatches every event that arrives during the next `durationMs`
// milliseconds, then returns. Handlers that run inside may wait again or open
// modal boxes; each wait still returns after its own duration (or later, when
// a handler inside it runs longer).
void dispatchEventsFor(int durationMs);

// Dispatches the events that are waiting now, then returns at once; for a
// caller that waits on something else in short steps.
void dispatchPendingEvents();
