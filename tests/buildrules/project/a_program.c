/* A program the small project makes; it is configured, never run. */
int main(void) { return 0; }
