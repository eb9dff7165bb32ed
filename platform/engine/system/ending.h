// Whether the program has been asked to end, as by a signal from outside. Work that would go on for long, such as a
// queue of picture checks, gives up once it has, so that the end comes as soon as the frames stop. Any thread, and
// signal handlers.
#pragma once

namespace engine {

bool isEndAsked();
void setEndAsked(bool asked);

}  // namespace engine
