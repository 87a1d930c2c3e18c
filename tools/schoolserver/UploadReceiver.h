#pragma once

#include "schoolserver/FileReply.h"
#include "schoolserver/UploadQuota.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace schoolserver {

/// Takes the recordings upload of the central server: a multipart form with the fields "index",
/// "date", "appCode", "mac" and "sign" and the zip in "file". The signature is recomputed with
/// the deployment's signing constant and a mismatch is refused; the zip is unpacked into a hidden folder
/// of the received folder (entries never leaving it) and, once whole, renamed to a new folder of its own
/// ("MAC/NAME/N/", both names checked, N after the highest there), so an upload never lands on an earlier one
/// of the same name and none is ever seen half unpacked, and the answer is one progress object per recording
/// of this upload, then the success object.
/// The room the zip's entries claim is reserved in the quota before it is unpacked, and the unpacking may not
/// write more: an upload that would take the device's folder or the received folder past the quota, alone or
/// beside the uploads arriving with it, is refused with 507 and leaves nothing. `gate` refuses an upload whose
/// signature or names are wrong as soon as its file part begins, before its bytes are read.
class UploadReceiver {
public:
    struct Outcome {
        int status = 200;
        std::string body;
        std::string logLine;  // what happened, without the signature or the form's values
    };

    /// A zip being unpacked, and the folder it is unpacked into, lie in the received folder under this and the
    /// server's process id (`StaleFiles` removes those of a server that is gone).
    static constexpr const char* kUnpackPrefix = ".upload-";

    UploadReceiver(std::filesystem::path receivedFolder, std::string signingConstant, UploadQuota quota = {});

    /// Keeps the upload of `parts`; `spooled`, when given, is the room its body holds, which the unpacked
    /// recordings take over below the received folder.
    Outcome receive(const std::vector<FileReply::Part>& parts, const UploadQuota::Reservation* spooled = nullptr) const;
    /// For `FileReply::readParts`: the refusal of a form whose file part begins (last of `parts`) after
    /// fields that do not sign it, or nothing.
    std::optional<FileReply::Refusal> gate(const std::vector<FileReply::Part>& parts) const;

    /// The signature of an upload form: upper-case hex MD5 of the Base64 of
    /// "index|date|appCode|mac|", a bar and the signing constant.
    static std::string signature(const std::string& index, const std::string& date, const std::string& appCode,
                                 const std::string& mac, const std::string& signingConstant);
    /// True when `name` is a plain file name: letters, digits, "-", "_" and "." only, not
    /// starting with "." and at most 100 characters.
    static bool isPlainName(const std::string& name);

private:
    std::optional<Outcome> refusalOf(const std::vector<FileReply::Part>& parts) const;

    std::filesystem::path receivedFolder_;
    std::string signingConstant_;
    UploadQuota quota_;
};

}  // namespace schoolserver
