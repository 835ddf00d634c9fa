// Large buffers: the room of texts and value lists that hold millions of entries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/export.h"

namespace contour {

// Asks the system to back the size bytes at p with huge pages where it offers them on request,
// so that a buffer of tens of megabytes is mapped in a few hundred page faults instead of tens of
// thousands. Only the whole huge pages inside the range are advised, and only for a range of
// several of them; anything smaller, and a system without huge pages, is left as it is. It has
// effect only on bytes not written yet.
FRAMEWORK_API void AdviseLargeBuffer(void* p, std::size_t size);

// Reserves room for capacity characters in text and advises the room not yet written.
inline void ReserveLarge(std::string& text, std::size_t capacity) {
  text.reserve(capacity);
  AdviseLargeBuffer(text.data() + text.size(), text.capacity() - text.size());
}

// Reserves room for capacity values in values and advises the room not yet written.
template <typename T>
void ReserveLarge(std::vector<T>& values, std::size_t capacity) {
  values.reserve(capacity);
  AdviseLargeBuffer(values.data() + values.size(), (values.capacity() - values.size()) * sizeof(T));
}

}  // namespace contour
