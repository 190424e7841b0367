#include <cstdlib>

#include "common/heap_block.h"

void* HeapTake(std::size_t bytes) { return std::calloc(1, bytes); }
void HeapGive(void* block) { std::free(block); }
