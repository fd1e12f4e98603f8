// Replaced by the shell's start-up (Main).
int main() { return 0; }
