// Memory fenced by inaccessible pages: a read or write one byte outside the
// accessible range faults, so a test that passes has shown the code under
// test stayed inside it.
#ifndef FOURIER_TESTS_GUARDED_MEMORY_H
#define FOURIER_TESTS_GUARDED_MEMORY_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace guarded {

inline std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

inline std::size_t round_up_to_pages(std::size_t bytes) {
  const std::size_t page = page_size();
  return (bytes + page - 1) / page * page;
}

// [begin(), end()) readable and writable: `accessible_bytes` rounded up to
// whole pages. Before it lie at least `guard_before` bytes (at least one page)
// of inaccessible pages, after it one inaccessible page. The inaccessible
// part is reserved address space only: gigabytes of it cost no memory.
class Region {
 public:
  explicit Region(std::size_t accessible_bytes, std::size_t guard_before = 1)
      : before_(round_up_to_pages(guard_before == 0 ? 1 : guard_before)),
        accessible_(round_up_to_pages(accessible_bytes)),
        total_(before_ + accessible_ + page_size()) {
    void* p = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<unsigned char*>(p);
    if (accessible_ != 0 && mprotect(base_ + before_, accessible_, PROT_READ | PROT_WRITE) != 0) {
      munmap(base_, total_);
      throw std::runtime_error("mprotect failed");
    }
  }
  ~Region() { munmap(base_, total_); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  // The accessible range as doubles; with no accessible bytes both point at
  // the start of an inaccessible page.
  double* begin() const { return reinterpret_cast<double*>(base_ + before_); }
  double* end() const { return reinterpret_cast<double*>(base_ + before_ + accessible_); }
  std::size_t size() const { return accessible_ / sizeof(double); }

  // From now on a write to the accessible range faults too.
  void make_read_only() {
    if (accessible_ != 0 && mprotect(base_ + before_, accessible_, PROT_READ) != 0)
      throw std::runtime_error("mprotect failed");
  }

 private:
  std::size_t before_, accessible_, total_;
  unsigned char* base_;
};

}  // namespace guarded

#endif  // FOURIER_TESTS_GUARDED_MEMORY_H
