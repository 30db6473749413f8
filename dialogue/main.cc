// Program entry; the dialogue is wired here once the console layer exists.
int main() { return 0; }
