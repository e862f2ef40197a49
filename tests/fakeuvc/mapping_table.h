#pragma once

#include <cstddef>
#include <vector>

// Which memory mappings of the process are of the node's buffers, and of
// which node number: like an open descriptor, a mapping keeps its node's
// number taken until it goes.
namespace fakeuvc::mapping_table {

// False when it could not be recorded (out of memory).
bool add(void* address, std::size_t length, unsigned nodeNumber);
// After munmap(address, length) succeeded: takes out the mappings it
// removed entirely and returns their node numbers. Cheap while none is
// recorded, as it runs on every munmap of the process.
std::vector<unsigned> removeWithin(void* address, std::size_t length);

// Held across fork (fork_guard.cpp). The child forgets the parent's
// mappings, as it forgets its opens of the node.
void lockForFork();
void unlockForFork();
void forgetInChild();

}  // namespace fakeuvc::mapping_table
