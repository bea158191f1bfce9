#pragma once
// A record is a typed view over one JSON object exactly as the service sent
// it. Nothing is copied into members: every accessor looks its key up at the
// moment of the call, so keys without an accessor travel along unchanged
// (into tree items, requests and print templates). Records are plain values.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class JsonRecord
{
public:
    JsonRecord() = default;
    // Implicit on purpose: stations wrap reply objects and sub-objects
    // ("freightOrder" of an outbound order) by plain assignment.
    JsonRecord(const QJsonObject &obj);

    void setJson(const QJsonObject &obj);
    // true: refresh the text from the object; false: re-read the object from the text.
    void sync(bool toText);

    static QString toText(const QJsonObject &obj);
    static QJsonObject fromText(const QString &text);

    QJsonObject toJson() const { return m_json; }
    // The object as compact JSON text, as it is now.
    QString toText() const { return toText(m_json); }
    // The text kept beside the object; the typed setters of the record
    // classes leave it as it was, `set` and `setJson` refresh it.
    QString text() const { return m_text; }

    // Present and not null (a present key is never undefined).
    bool has(const QString &key) const;
    bool contains(const QString &key) const { return has(key); }
    // The stored value when present and not null, else a null value.
    QJsonValue get(const QString &key) const;
    void set(const QString &key, const QJsonValue &value);

protected:
    // Typed reads for the record classes. A missing, null or differently
    // typed value reads as the empty result of its kind; so does a whole
    // number that is a fraction or beyond an int.
    QString textAt(const QString &key) const;
    bool flagAt(const QString &key) const;
    double numberAt(const QString &key) const;
    int intAt(const QString &key) const;
    // Unconverted: undefined when absent, null when null.
    QJsonValue rawAt(const QString &key) const { return m_json.value(key); }
    QJsonObject objectAt(const QString &key) const { return m_json.value(key).toObject(); }
    QStringList textListAt(const QString &key) const;

    template <typename T> T recordAt(const QString &key) const { return T(objectAt(key)); }

    template <typename T> QList<T> listAt(const QString &key) const
    {
        const QJsonArray array = m_json.value(key).toArray();
        QList<T> list;
        list.reserve(array.size());
        for (const QJsonValue &element : array)
            list.append(T(element.toObject()));
        return list;
    }

    // Typed writes: insert or replace, the text is not refreshed.
    void put(const QString &key, const QJsonValue &value) { m_json.insert(key, value); }

private:
    QJsonObject m_json;
    QString m_text;
};

// One record per array element, in order; a non-object element gives a record
// over an empty object, so the result always has the array's size.
template <typename T> QVector<T> jsonArrayToRecords(QJsonArray array)
{
    QVector<T> records;
    records.reserve(array.size());
    for (int i = 0; i < array.size(); ++i)
        records.append(T(array.at(i).toObject()));
    return records;
}

// Getter declarations for the record classes: each getter is named exactly
// after its key, so the name is written once.
#define RECORD_TEXT(key)                                                                                               \
    QString key() const                                                                                                \
    {                                                                                                                  \
        return textAt(QStringLiteral(#key));                                                                           \
    }
#define RECORD_FLAG(key)                                                                                               \
    bool key() const                                                                                                   \
    {                                                                                                                  \
        return flagAt(QStringLiteral(#key));                                                                           \
    }
#define RECORD_NUMBER(key)                                                                                             \
    double key() const                                                                                                 \
    {                                                                                                                  \
        return numberAt(QStringLiteral(#key));                                                                         \
    }
#define RECORD_INT(key)                                                                                                \
    int key() const                                                                                                    \
    {                                                                                                                  \
        return intAt(QStringLiteral(#key));                                                                            \
    }
#define RECORD_RAW(key)                                                                                                \
    QJsonValue key() const                                                                                             \
    {                                                                                                                  \
        return rawAt(QStringLiteral(#key));                                                                            \
    }
#define RECORD_OBJECT(key)                                                                                             \
    QJsonObject key() const                                                                                            \
    {                                                                                                                  \
        return objectAt(QStringLiteral(#key));                                                                         \
    }
#define RECORD_TEXT_LIST(key)                                                                                          \
    QStringList key() const                                                                                            \
    {                                                                                                                  \
        return textListAt(QStringLiteral(#key));                                                                       \
    }
// Sub-record: the object under the key wrapped in Type.
#define RECORD_SUB(Type, key)                                                                                          \
    Type key() const                                                                                                   \
    {                                                                                                                  \
        return recordAt<Type>(QStringLiteral(#key));                                                                   \
    }
#define RECORD_LIST(Type, key)                                                                                         \
    QList<Type> key() const                                                                                            \
    {                                                                                                                  \
        return listAt<Type>(QStringLiteral(#key));                                                                     \
    }
// Has-test `has<Key>` plus a getter guarded by it.
#define RECORD_HAS(key, Key)                                                                                           \
    bool has##Key() const                                                                                              \
    {                                                                                                                  \
        return has(QStringLiteral(#key));                                                                              \
    }
#define RECORD_CHECKED_TEXT(key, Key)                                                                                  \
    RECORD_HAS(key, Key)                                                                                               \
    QString key() const                                                                                                \
    {                                                                                                                  \
        return has##Key() ? textAt(QStringLiteral(#key)) : QString();                                                  \
    }
#define RECORD_CHECKED_FLAG(key, Key)                                                                                  \
    RECORD_HAS(key, Key)                                                                                               \
    bool key() const                                                                                                   \
    {                                                                                                                  \
        return has##Key() && flagAt(QStringLiteral(#key));                                                             \
    }
// Typed setter `set<Key>`.
#define RECORD_SETTER(Type, key, Key)                                                                                  \
    void set##Key(Type value)                                                                                          \
    {                                                                                                                  \
        put(QStringLiteral(#key), QJsonValue(value));                                                                  \
    }
