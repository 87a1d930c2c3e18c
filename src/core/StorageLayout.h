#pragma once

#include <cstdint>
#include <string>

// Where the stored files and folders lie below the home root's Documents, Caches and tmp folders, from the
// few fields each one is named by (the records and the account state that hold those fields are the
// callers' business). The paths of files whose folder must exist create that folder. File names that come
// from servers (cover and application pictures) and the user key are made safe to use as one path component,
// so they never leave their folder.
class StorageLayout {
public:
    static std::string documents();
    static std::string temp();
    static std::string caches();
    static std::string examMp3Dir(const std::string& userKey);
    static std::string userDataArchive();
    // The cover picture; creates bookImage/book.
    static std::string bookImage(const std::string& imageSrc);
    static std::string bookPackageDir(std::int64_t bookIndexID);
    // The lesson's package file; creates the book's package folder.
    static std::string lessonPackage(std::int64_t bookIndexID, std::int64_t lessonId);
    // The lesson's log archive; creates the book's package folder.
    static std::string lessonLogZip(std::int64_t bookIndexID, std::int64_t lessonIndexID);
    // The lesson's folder; creates the book's package folder.
    static std::string lessonDir(std::int64_t bookIndexID, std::int64_t lessonId);
    // A sentence's file, its index followed by `suffix`, in the lesson's folder, which it creates.
    static std::string sentenceFile(std::int64_t bookIndexID, std::int64_t lessonId, std::int64_t sentenceIndexID,
                                    const char* suffix);
    // The pupil's recording under the strictness setting: "ArecordedFile.wav" for strictness 1 or when
    // `forced`, else "recordedFile.wav" for the other non-zero ones and "NrecordedFile.wav" for 0.
    static std::string recordWav(std::int64_t strictDegree, bool forced);
    static std::string feedbackWav();
    static std::string animationDir();
    static std::string animationImage(std::int64_t number, const char* suffix);
    // An application's picture; creates appImage.
    static std::string appImage(const std::string& imagePath);

    // A text as one safe path component: every byte other than letters, digits, "-", "_" and a "."
    // that does not start the name is written as "%XX".
    static std::string safeFileName(const std::string& text);
};
