#pragma once

#include <cstdint>
#include <string>

// Error codes of the registry store; their numbers are fixed.
constexpr int32_t CREG_ERROR_OPENKEY = 1;
constexpr int32_t CREG_ERROR_KEYNOTOPEN = 2;
constexpr int32_t CREG_ERROR_CREATEKEY = 3;
constexpr int32_t CREG_ERROR_CLOSEKEY = 4;
constexpr int32_t CREG_ERROR_VALUENOEXIST = 5;
constexpr int32_t CREG_ERROR_DELETEKEY = 7;
constexpr int32_t CREG_ERROR_DELETEVALUE = 8;
constexpr int32_t CREG_ERROR_READINTEGER = 10;
constexpr int32_t CREG_ERROR_WRITEINTEGER = 11;
constexpr int32_t CREG_ERROR_READSTRING = 20;
constexpr int32_t CREG_ERROR_WRITESTRING = 21;
constexpr int32_t CREG_ERROR_WRITEBINARY = 22;
constexpr int32_t CREG_TYPEERROR_NOTINTEGER = 100;
constexpr int32_t CREG_TYPEERROR_NOTSTRING = 101;

// What CRegistry raises. Every exception it raises carries an empty message,
// so a handler that calls ShowMessage shows nothing: registry failures only
// end the operation that was running.
class ERegistryException
{
public:
    ERegistryException(int32_t code, std::string message);
    virtual ~ERegistryException() = default;

    static std::string GetErrorText(int32_t code);

    // Shows "CRegistry exception <message>" with the error icon, unless the
    // message is empty.
    void ShowMessage() const;
    // Sets the message to the code's text and shows it.
    void ReportError();

    std::string message;
    int32_t code;
};
