/*
 * Maps the store's fixed error codes to display texts and shows an exception's message in an error
 * box. GetErrorText returns the text for a known code and an empty string for any other,
 * ShowMessage stays silent on an empty message, and ReportError replaces the message with the
 * code's text before showing it. So a code that GetErrorText does not list, such as 6 or 9, shows
 * nothing even through ReportError.
 */
#include "settings/RegistryException.h"

#include "settings/MessageBox.h"

#include <utility>

ERegistryException::ERegistryException(int32_t code, std::string message)
    : message(std::move(message)), code(code)
{}

std::string ERegistryException::GetErrorText(int32_t code)
{
    switch (code) {
    case CREG_ERROR_OPENKEY:
        return "CREG_ERROR_OPENKEY: The spesified key could not be opened.";
    case CREG_ERROR_KEYNOTOPEN:
        return "CREG_ERROR_KEYNOTOPEN: No key is open.";
    case CREG_ERROR_CREATEKEY:
        return "CREG_ERROR_CREATEKEY: The spesified key could not be created.";
    case CREG_ERROR_CLOSEKEY:
        return "CREG_ERROR_CLOSEKEY: The key could not be closed.";
    case CREG_ERROR_VALUENOEXIST:
        return "CREG_ERROR_VALUENOEXIST: The spesified value does not exist.";
    case CREG_ERROR_DELETEKEY:
        return "CREG_ERROR_DELETEKEY: The spesified key could not be deleted.";
    case CREG_ERROR_DELETEVALUE:
        return "CREG_ERROR_DELETEVALUE: The spesified value could not be deleted.";
    case CREG_ERROR_READINTEGER:
        return "CREG_ERROR_READINTEGER: The integer value could not be read.";
    case CREG_ERROR_WRITEINTEGER:
        return "CREG_ERROR_WRITEINTEGER: Failed to write integer-value to registry.";
    case CREG_ERROR_READSTRING:
        return "CREG_ERROR_READSTRING: The string value could not be read.";
    case CREG_ERROR_WRITESTRING:
        return "CREG_ERROR_WRITESTRING: Failed to write string value to registry.";
    // The binary write's text begins with the string write's name, as it always has.
    case CREG_ERROR_WRITEBINARY:
        return "CREG_ERROR_WRITESTRING: Failed to write binary data to registry.";
    case CREG_TYPEERROR_NOTINTEGER:
        return "CREG_TYPEERROR_NOTINTEGER: A value of unexpected type was encountered.";
    case CREG_TYPEERROR_NOTSTRING:
        return "CREG_TYPEERROR_NOTSTRING: A value of unexpected type was encountered.";
    // Codes without a text, including the unused numbers between the listed ones, give an empty
    // string, which ShowMessage treats as nothing to show.
    default:
        return {};
    }
}

void ERegistryException::ShowMessage() const
{
    if (message.empty())
        return;
    // The box title is fixed; only the message varies, after the fixed prefix.
    ShowMessageBox("CRegistry exception " + message, "Discora 2001", MB_ICONERROR);
}

void ERegistryException::ReportError()
{
    // Overwrites whatever message the exception was built with, so the text always matches the
    // code.
    message = GetErrorText(code);
    ShowMessage();
}
