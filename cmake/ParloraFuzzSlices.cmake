# What the fuzzers, the sanitized tests and the seed corpus's tools (scripts/fuzz-corpus.sh) use of the three
# largest libraries. In the sanitizer tree (PARLORA_FUZZ) these libraries are built of the sources listed here only,
# paths relative to the library's folder: the screens, the kit's views and the IM session, which none of those
# programs reaches, were half of that tree's compile. A program there that comes to need another source of them
# fails to link ("undefined reference"): add that source to its library's list.
set(PARLORA_FUZZ_SLICE_parlora_core
    AppClock.cpp AppInfo.cpp AppSetting.cpp Book.cpp BookCategory.cpp BookListCategoryResponse.cpp
    BookListParameter.cpp BookListResponse.cpp Challenge.cpp CoreArchiveClasses.cpp DataSource.cpp DefaultBooks.cpp
    ExamBook.cpp Lesson.cpp MarkupText.cpp MoreApplicationInfo.cpp MyFriend.cpp ReplyValue.cpp Result.cpp
    Sentence.cpp SentenceResult.cpp StorageLayout.cpp StoragePaths.cpp Student.cpp WordResult.cpp
    package/CoursewareReader.cpp package/CoursewareWriter.cpp package/PackageFile.cpp request/BindInfoDataParser.cpp
    request/BindTelephoneNumberDataParser.cpp request/BookInfoDataParser.cpp request/BookListDataParser.cpp
    request/CardAnswerInfo.cpp request/CardExamDataParser.cpp request/CategoryDataParser.cpp
    request/CityInfoDataParser.cpp request/CommonAcion.cpp request/DataParser.cpp request/ErrorWordDataParser.cpp
    request/ExamLessonListDataParser.cpp request/ExamListDataParser.cpp request/FeedbackDataParser.cpp
    request/GenMacDataParser.cpp request/GroupInfo.cpp request/HomeworkDataParser.cpp request/HomeworkInfo.cpp
    request/LessonInfo.cpp request/NewVersionDataParser.cpp request/OtherHomeworkDataParser.cpp
    request/OtherHomeworkInfo.cpp request/ParserKinds.cpp request/ReBindDataParser.cpp
    request/RecordScoreDataParser.cpp request/RegisterDataParser.cpp request/RequestError.cpp
    request/SchoolInfoDataParser.cpp request/SimpleXmlReader.cpp request/StudentReply.cpp
    request/SubmitAnswerDataParser.cpp request/SubmitCardAnswerDataParser.cpp request/TitleInfo.cpp
    request/UserInfoDataParser.cpp transfer/EVImageCache.cpp transfer/EncodedImage.cpp transfer/ImageDataParser.cpp
    vocabulary/ErrorWord.cpp vocabulary/Word.cpp zip/ZipArchive.cpp zip/ZipCrypto.cpp zip/ZipEntryDecrypter.cpp
    zip/ZipExtraction.cpp zip/ZipLimits.cpp)
set(PARLORA_FUZZ_SLICE_parlora_ui
    AttributedText.cpp Bitmap.cpp Color.cpp Image.cpp ImageCatalog.cpp ImageCodec.cpp ImageProbe.cpp Utf16.cpp Utf8.cpp)
set(PARLORA_FUZZ_SLICE_parlora_services
    ImMessageBody.cpp LocalNotification.cpp LocalNotificationCenter.cpp im/XmppStanzas.cpp)
