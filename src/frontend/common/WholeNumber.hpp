#pragma once
#include <string>

namespace frontend {

// Numbers in script lines and on the command line: the whole token is the number, or it is refused
// ("5abc", "1.5" for a count, "" and "0x10" all are).
class WholeNumber {
public:
    static bool Integer(const std::string& token, long long& out);
    // Digits only: no sign.
    static bool Unsigned(const std::string& token, unsigned long long& out);
    // A finite decimal number ("2", "-0.5", "1e3"); no hexadecimal, infinities or NaN.
    static bool Decimal(const std::string& token, double& out);
};

}  // namespace frontend
