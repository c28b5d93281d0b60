/*
 * Turns an Error into its enumerator's name through one switch, giving messages a readable word
 * beside the number from error_code().
 */
#include "engine/core/Error.hpp"

namespace eng {

const char* error_name(Error e) {
    // There is no default branch, so compilers that check enum switches can report an enumerator
    // added without a case here.
    switch (e) {
        case Error::OK: return "OK";
        case Error::FAILED: return "FAILED";
        case Error::ERR_UNAVAILABLE: return "ERR_UNAVAILABLE";
        case Error::ERR_FILE_NOT_FOUND: return "ERR_FILE_NOT_FOUND";
        case Error::ERR_FILE_CANT_OPEN: return "ERR_FILE_CANT_OPEN";
        case Error::ERR_FILE_CANT_READ: return "ERR_FILE_CANT_READ";
        case Error::ERR_FILE_CANT_WRITE: return "ERR_FILE_CANT_WRITE";
        case Error::ERR_FILE_CORRUPT: return "ERR_FILE_CORRUPT";
        case Error::ERR_PARSE_ERROR: return "ERR_PARSE_ERROR";
        case Error::ERR_INVALID_DATA: return "ERR_INVALID_DATA";
        case Error::ERR_INVALID_PARAMETER: return "ERR_INVALID_PARAMETER";
        case Error::ERR_DOES_NOT_EXIST: return "ERR_DOES_NOT_EXIST";
        case Error::ERR_ALREADY_EXISTS: return "ERR_ALREADY_EXISTS";
        case Error::ERR_CANT_CREATE: return "ERR_CANT_CREATE";
        case Error::ERR_OUT_OF_MEMORY: return "ERR_OUT_OF_MEMORY";
    }
    // Reached by a value outside the enumerators, such as one cast from 99.
    return "ERR_UNKNOWN";
}

}  // namespace eng
