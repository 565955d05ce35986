/*
 * Gathers the Russian messages about reading and writing records as constants, with nothing
 * computed here. Some are whole sentences, some are templates whose %1 and %2 the caller fills,
 * and some are phrases made to fill such a place.
 */
#pragma once

// Why a record could not be read or written, in Russian: the report shows the first to the
// teacher, the program the second to the student with «позовите учителя».
namespace zachet::record_text {

// The limit is spelled out in the text, so it has to change together with kMaxRecordFileName.
inline constexpr const char* kNameTooLong = "имя файла длиннее 255 байт: это не запись";
inline constexpr const char* kTooLarge = "файл больше 4 МиБ: это не запись";
inline constexpr const char* kNotRegular = "это не обычный файл";
inline constexpr const char* kCannotOpen = "файл не удалось открыть";
inline constexpr const char* kCannotRead = "файл не удалось прочитать";
inline constexpr const char* kNotJson = "это не JSON";
inline constexpr const char* kTooDeep = "слишком глубокая вложенность: это не запись";
inline constexpr const char* kNotRecord = "это не запись попытки «Зачёта»";
inline constexpr const char* kVersionNotInteger = "версия записи не число";
// %1 takes the version found in the record, %2 the one this program knows; swapped, the message
// would still read well but mislead.
inline constexpr const char* kUnknownVersion =
    "запись версии %1, а программа знает только версию %2";
inline constexpr const char* kMissing = "нет поля «%1»";
// %2 takes one of the phrases below, from kString on. They are in the instrumental case to agree
// with «должно быть»: «asked» with kInteger gives «поле «asked» должно быть целым числом». A new
// phrase needs the same case.
inline constexpr const char* kWrongType = "поле «%1» должно быть %2";
inline constexpr const char* kOutOfRange = "в поле «%1» значение вне допустимого";
inline constexpr const char* kString = "строкой";
inline constexpr const char* kInteger = "целым числом";
inline constexpr const char* kBoolean = "логическим значением";
inline constexpr const char* kObject = "объектом";
inline constexpr const char* kArray = "массивом";
inline constexpr const char* kTime = "временем вида 2026-12-21T09:40:05+03:00";
inline constexpr const char* kHexId = "32 шестнадцатеричными цифрами";
inline constexpr const char* kSha = "64 шестнадцатеричными цифрами";
inline constexpr const char* kKind = "«start» или «end»";
inline constexpr const char* kEndWay = "«button», «time» или «window-closed»";
inline constexpr const char* kFiveThresholds = "массивом из пяти целых чисел";
inline constexpr const char* kAskedMismatch =
    "число вопросов в «asked» не совпадает со списком вопросов";
inline constexpr const char* kCorrectMismatch =
    "число в «correct» не совпадает с числом верно отвеченных вопросов";

// Writing.
inline constexpr const char* kNoFolder = "папки нет";
inline constexpr const char* kNotFolder = "это не папка";
inline constexpr const char* kNoRights = "нет прав на запись в папку";
inline constexpr const char* kNoSpace = "на диске нет места";
inline constexpr const char* kReadOnly = "диск только для чтения";
inline constexpr const char* kExists = "файл с таким именем уже есть";
// %1 takes the error code, for failures that the messages above do not name.
inline constexpr const char* kWriteFailed = "ошибка записи (код %1)";

}  // namespace zachet::record_text
