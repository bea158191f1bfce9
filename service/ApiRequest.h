#pragma once
// Base of the request classes: the typed builders of one router API method's
// own parameter object. A request never sends itself; callers hand params()
// and the method name to Varo_Dlg_Http or Varo_Http.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class ApiRequest
{
public:
    // Parses the text when it is not empty; text that is no JSON object
    // leaves the parameters empty but is kept in jsonText().
    explicit ApiRequest(const QString &jsonText = QString());
    explicit ApiRequest(const QJsonObject &object);

    QJsonObject params() const { return m_params; }
    QString jsonText() const { return m_jsonText; }
    QString method() const { return m_method; }

    // Whether a call of the method changes something on the service (ship,
    // weigh, confirm, hold, a print mark ...) rather than reads: the service
    // may have carried such a call out even when its reply cannot be read.
    // Decided here alone, for every method the program sends.
    static bool changesState(const QString &method);

    // Generic setter for keys that have no typed setter.
    void set(const QString &key, const QJsonValue &value) { m_params.insert(key, value); }
    // Undefined (not null) when the key was never set.
    QJsonValue value(const QString &key) const { return m_params.value(key); }

protected:
    void setMethod(const QString &method) { m_method = method; }

    // The JSON forms the typed setters write.
    static QJsonValue textValue(const QString &text) { return QJsonValue(text); }
    static QJsonArray textListValue(const QStringList &texts) { return QJsonArray::fromStringList(texts); }
    static QJsonArray valueListValue(const QList<QJsonValue> &values);

private:
    QJsonObject m_params;
    QString m_jsonText;
    QString m_method;
};

// Declarative form of a request class: its name, its method literal and one
// setter line per parameter key, e.g.
//   VARO_REQUEST(PickingHeadFindRequest, "api.warehouse.pickingHead.find",
//       VARO_TEXT(setNumber, "number"))
// Every setter replaces an earlier value of its key; the list setters build a
// new array on each call.
#define VARO_TEXT(Setter, key)                                                                                         \
    void Setter(const QString &v)                                                                                      \
    {                                                                                                                  \
        set(QStringLiteral(key), textValue(v));                                                                        \
    }
#define VARO_FLAG(Setter, key)                                                                                         \
    void Setter(bool v)                                                                                                \
    {                                                                                                                  \
        set(QStringLiteral(key), QJsonValue(v));                                                                       \
    }
#define VARO_NUMBER(Setter, key)                                                                                       \
    void Setter(double v)                                                                                              \
    {                                                                                                                  \
        set(QStringLiteral(key), QJsonValue(v));                                                                       \
    }
#define VARO_VALUE(Setter, key)                                                                                        \
    void Setter(const QJsonValue &v)                                                                                   \
    {                                                                                                                  \
        set(QStringLiteral(key), v);                                                                                   \
    }
#define VARO_TEXT_LIST(Setter, key)                                                                                    \
    void Setter(const QStringList &v)                                                                                  \
    {                                                                                                                  \
        set(QStringLiteral(key), textListValue(v));                                                                    \
    }
#define VARO_VALUE_LIST(Setter, key)                                                                                   \
    void Setter(const QList<QJsonValue> &v)                                                                            \
    {                                                                                                                  \
        set(QStringLiteral(key), valueListValue(v));                                                                   \
    }

// A request that is sent: its constructor stores the method, which the static
// methodName() also gives to senders.
#define VARO_REQUEST(Class, methodLiteral, ...)                                                                        \
    class Class : public ApiRequest                                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        Class()                                                                                                        \
            : ApiRequest(QString())                                                                                    \
        {                                                                                                              \
            setMethod(methodName());                                                                                   \
        }                                                                                                              \
        static QString methodName() { return QStringLiteral(methodLiteral); }                                          \
        __VA_ARGS__                                                                                                    \
    };

// A request without a static methodName(): entry builders, whose parameter
// objects only become elements of another request's array, and the one
// request whose sender reads method() instead.
#define VARO_UNNAMED_REQUEST(Class, methodLiteral, ...)                                                                \
    class Class : public ApiRequest                                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        Class()                                                                                                        \
            : ApiRequest(QString())                                                                                    \
        {                                                                                                              \
            setMethod(storedMethod());                                                                                 \
        }                                                                                                              \
        __VA_ARGS__                                                                                                    \
    private:                                                                                                           \
        static QString storedMethod() { return QStringLiteral(methodLiteral); }                                        \
    };
