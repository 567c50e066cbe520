#pragma once
// The application's printer as a raw queue, shared by the port built-ins
// and the "LPT1" stream.
#include <string>

namespace bi {

// The queue of the application's printer, "" when there is none.
std::string ApplicationQueue();

}  // namespace bi
