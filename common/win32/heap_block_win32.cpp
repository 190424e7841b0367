#include <windows.h>

#include "common/heap_block.h"

void* HeapTake(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes); }
void HeapGive(void* block) { HeapFree(GetProcessHeap(), 0, block); }
