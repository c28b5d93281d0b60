// Error codes returned by every fallible engine call (nothing in the engine throws).
#pragma once

namespace eng {

enum class Error {
    OK = 0,
    FAILED,
    ERR_UNAVAILABLE,
    ERR_FILE_NOT_FOUND,
    ERR_FILE_CANT_OPEN,
    ERR_FILE_CANT_READ,
    ERR_FILE_CANT_WRITE,
    ERR_FILE_CORRUPT,
    ERR_PARSE_ERROR,
    ERR_INVALID_DATA,
    ERR_INVALID_PARAMETER,
    ERR_DOES_NOT_EXIST,
    ERR_ALREADY_EXISTS,
    ERR_CANT_CREATE,
    ERR_OUT_OF_MEMORY,
};

// Stable numeric code, for messages such as "No pude cargar x: %s".
inline int error_code(Error e) { return static_cast<int>(e); }
const char* error_name(Error e);

}  // namespace eng
