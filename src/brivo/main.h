#pragma once

// Entry of the program library, looked up by the launcher with dlsym/GetProcAddress.
extern "C" __attribute__((visibility("default"))) int brivo_ulaz(int argc, char** argv);

namespace brivo {
int main(int argc, char** argv);
}
