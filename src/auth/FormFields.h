#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sanctuary::auth {

// The fields of an application/x-www-form-urlencoded body.
class FormFields {
public:
    // Decodes `body`. Nothing, with the reason in `error`, for a malformed
    // percent escape or a field given twice (a request must name each once).
    static std::optional<FormFields> parse(std::string_view body, std::string* error = nullptr);

    FormFields() = default;
    FormFields(const FormFields&) = default;
    FormFields(FormFields&&) = default;
    FormFields& operator=(const FormFields&) = default;
    FormFields& operator=(FormFields&&) = default;
    // Wipes the values (passwords, tokens) from memory.
    ~FormFields();

    // The field's decoded value, or nullptr when absent.
    const std::string* find(std::string_view name) const;
    bool empty() const { return fields_.empty(); }

private:
    std::map<std::string, std::string, std::less<>> fields_;
};

}  // namespace sanctuary::auth
