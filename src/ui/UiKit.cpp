// The shared UI kit: grid, editors, message boxes, shared look-up lists.
