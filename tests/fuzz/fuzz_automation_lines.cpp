// Lines of the automation protocol: any line is a request or an answer with an error, never a
// crash. Every argument reader is tried on every member, as a command would use it.
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "app/automation/AutomationRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json request, answer = nlohmann::json::object();
    try {
        AutomationRequest::Read(FuzzText(data, size), request, answer);
    } catch (const CommandError& e) {
        answer["error"] = e.what();
    }
    if (request.is_object()) {
        for (const auto& [name, value] : request.items()) {
            const auto attempt = [&](auto read) {
                try {
                    read();
                } catch (const CommandError&) {
                }
            };
            const char* key = name.c_str();
            attempt([&] { AutomationRequest::WholeNumber(request, key, 0, true); });
            attempt([&] { AutomationRequest::Real(request, key); });
            attempt([&] { AutomationRequest::Text(request, key); });
            attempt([&] { AutomationRequest::Flag(request, key, false, true); });
        }
        try {
            AutomationRequest::Point(request);
        } catch (const CommandError&) {
        }
    }
    answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
