#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QWidget;

// What the inspector shows of a designed control, as properties of its QMetaObject under
// the names of the design (Left, Top, DataBinding.DataField...). A property the control does
// not have reads as an invalid value and is not shown; DataBinding and Properties are
// objects of their own, or none.
class DesignBindingProperties : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QVariant DataField READ dataField WRITE setDataField)
public:
    DesignBindingProperties(QWidget *control, QWidget *form, QObject *parent);
    QVariant dataSource() const;
    void setDataSource(const QVariant &name);
    QVariant dataField() const;
    void setDataField(const QVariant &name);

private:
    QPointer<QWidget> m_control, m_form;
};

class DesignControlProperties : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QVariant ListSource READ listSource WRITE setListSource)
    Q_PROPERTY(QVariant ListFieldNames READ listFieldNames WRITE setListFieldNames)
    Q_PROPERTY(QVariant KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(QVariant Items READ items WRITE setItems)
    Q_PROPERTY(QVariant EditFormat READ editFormat WRITE setEditFormat)
public:
    DesignControlProperties(QWidget *control, QWidget *form, QObject *parent);
    // True when the control has any of these.
    bool hasAny() const;
    QVariant readOnly() const;
    void setReadOnly(const QVariant &on);
    QVariant listSource() const;
    void setListSource(const QVariant &name);
    QVariant listFieldNames() const;
    void setListFieldNames(const QVariant &names);
    QVariant keyFieldNames() const;
    void setKeyFieldNames(const QVariant &names);
    QVariant items() const;
    void setItems(const QVariant &items);
    QVariant editFormat() const;
    void setEditFormat(const QVariant &mask);

private:
    QPointer<QWidget> m_control, m_form;
};

class DesignProperties : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant Name READ name WRITE setName)
    Q_PROPERTY(QVariant Caption READ caption WRITE setCaption)
    Q_PROPERTY(QVariant Left READ left WRITE setLeft)
    Q_PROPERTY(QVariant Top READ top WRITE setTop)
    Q_PROPERTY(QVariant Width READ width WRITE setWidth)
    Q_PROPERTY(QVariant Height READ height WRITE setHeight)
    Q_PROPERTY(QVariant Visible READ visible WRITE setVisible)
    Q_PROPERTY(QVariant Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QVariant TabOrder READ tabOrder WRITE setTabOrder)
    Q_PROPERTY(QObject *DataBinding READ dataBinding)
    Q_PROPERTY(QObject *Properties READ properties)
public:
    // `control` may be the form itself: then only its place and size show.
    DesignProperties(QWidget *control, QWidget *form, QObject *parent = nullptr);
    QWidget *control() const { return m_control; }

    QVariant name() const;
    void setName(const QVariant &name);
    QVariant caption() const;
    void setCaption(const QVariant &text);
    QVariant left() const;
    void setLeft(const QVariant &v);
    QVariant top() const;
    void setTop(const QVariant &v);
    QVariant width() const;
    void setWidth(const QVariant &v);
    QVariant height() const;
    void setHeight(const QVariant &v);
    QVariant visible() const;
    void setVisible(const QVariant &v);
    QVariant enabled() const;
    void setEnabled(const QVariant &v);
    QVariant tabOrder() const;
    void setTabOrder(const QVariant &v);
    QObject *dataBinding() const { return m_binding; }
    QObject *properties() const { return m_properties; }

    // The caption of a property path (its last part) in the design's words; empty for one
    // the inspector does not show.
    static QString CaptionOf(const QString &path);

private:
    bool isForm() const { return m_control == m_form; }
    QPointer<QWidget> m_control, m_form;
    DesignBindingProperties *m_binding = nullptr;
    DesignControlProperties *m_properties = nullptr;
};
