/*
 * Turns an engine error number into a DbError carrying that number and a Korean sentence for the
 * user. standardText() maps the number to a template that may hold one %1 marker, and make()
 * fetches the template, puts the caller's detail in place of the marker and stores the result
 * beside the number. Neither function keeps state, so they can be called in any order. A caller
 * that uses standardText() directly gets the marker unreplaced.
 */
#include "dberror.h"

// The descriptions are Korean: they reach the user's message boxes as they stand
// (the number stays, so callers still choose their own message by it).
QString DbError::standardText(int number)
{
    // The switch is on a plain int, so a constant added to DbErr without a case here still
    // compiles and falls through to the general text at the end.
    switch (number) {
    case DbErr::None: return QString();
    // A marker after the final period takes optional detail: without an argument the sentence
    // still reads whole. A marker inside quotes, as for TableExists, needs a name, or the message
    // shows empty quotes.
    case DbErr::ReservedError: return QStringLiteral("예약된 오류입니다. 이 오류에 대한 설명이 없습니다. %1");
    case DbErr::InvalidArgument: return QStringLiteral("인수가 잘못되었습니다.");
    case DbErr::TableExists: return QStringLiteral("'%1' 테이블이 이미 있습니다.");
    case DbErr::ObjectNotFound: return QStringLiteral("'%1' 개체를 찾을 수 없습니다.");
    case DbErr::NotIndexed: return QStringLiteral("현재 인덱스가 없어서 이 작업을 할 수 없습니다.");
    case DbErr::UpdateWithoutEdit:
        return QStringLiteral("레코드를 추가하거나 편집하기 시작하지 않고 저장하거나 취소하려고 했습니다.");
    case DbErr::NoCurrentRecord: return QStringLiteral("현재 레코드가 없습니다.");
    case DbErr::DuplicateKey:
        return QStringLiteral("인덱스나 기본 키에 같은 값이 두 번 들어가게 되어 테이블을 고치지 못했습니다.");
    case DbErr::FileNotFound: return QStringLiteral("'%1' 파일을 찾을 수 없습니다.");
    case DbErr::ReadOnly: return QStringLiteral("데이타베이스나 개체가 읽기 전용이라 고칠 수 없습니다.");
    case DbErr::TransactionOrder: return QStringLiteral("트랜잭션의 시작과 끝이 맞지 않습니다.");
    case DbErr::DiskFull: return QStringLiteral("시스템 자원이 모자랍니다(디스크가 가득 찼습니다).");
    case DbErr::DiskError: return QStringLiteral("디스크나 네트워크 오류입니다. %1");
    case DbErr::InvalidPath: return QStringLiteral("'%1' 경로가 올바르지 않습니다.");
    case DbErr::AlreadyOpenExclusive:
        return QStringLiteral("'%1' 파일을 다른 곳에서 사용하고 있어서 쓸 수 없습니다.");
    case DbErr::CannotOpenDatabase:
        // Adjacent literals are joined into one string, so the space closing the first piece is
        // what separates the words.
        return QStringLiteral("'%1' 데이타베이스를 열 수 없습니다. 이 프로그램이 알 수 있는 데이타베이스가 "
                              "아니거나 파일이 손상되었습니다.");
    case DbErr::CannotOpenFile:
        return QStringLiteral("'%1' 파일을 열 수 없습니다. 다른 사용자가 혼자 쓰도록 열었거나 "
                              "그 데이타를 볼 권한이 없습니다.");
    case DbErr::Cancelled: return QStringLiteral("사용자가 작업을 취소했습니다.");
    case DbErr::TooFewParameters: return QStringLiteral("매개 변수가 너무 적습니다. 1개가 더 필요합니다. %1");
    case DbErr::SelectNotExecutable: return QStringLiteral("선택 쿼리는 실행할 수 없습니다.");
    case DbErr::QuerySyntax: return QStringLiteral("쿼리 식 '%1'의 구문 오류입니다.");
    case DbErr::InputTableNotFound:
        // Both particle forms are written out because the right one depends on the last sound of
        // the inserted name.
        return QStringLiteral("입력 테이블이나 쿼리 '%1'을(를) 찾을 수 없습니다. 있는지, 이름의 철자가 "
                              "맞는지 확인하십시오.");
    case DbErr::InvalidName: return QStringLiteral("'%1'은(는) 올바른 이름이 아닙니다.");
    case DbErr::InvalidSql:
        return QStringLiteral("SQL 문이 잘못되었습니다. 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', "
                              "'UPDATE' 가운데 하나여야 합니다.");
    case DbErr::FromSyntax: return QStringLiteral("FROM 절의 구문 오류입니다.");
    case DbErr::InsertSyntax: return QStringLiteral("INSERT INTO 문의 구문 오류입니다.");
    case DbErr::OrderBySyntax: return QStringLiteral("ORDER BY 절의 구문 오류입니다.");
    case DbErr::UpdateSyntax: return QStringLiteral("UPDATE 문의 구문 오류입니다.");
    case DbErr::InvalidBookmark: return QStringLiteral("올바른 책갈피가 아닙니다.");
    case DbErr::FieldTooSmall:
        return QStringLiteral("필드가 너무 작아서 입력한 데이타를 모두 넣을 수 없습니다. %1");
    case DbErr::FieldNotUpdatable: return QStringLiteral("'%1' 필드는 고칠 수 없습니다.");
    case DbErr::RecordDeleted: return QStringLiteral("삭제된 레코드입니다.");
    case DbErr::NoInstallableIsam: return QStringLiteral("이 파일 형식을 읽는 드라이버(ISAM)를 찾을 수 없습니다.");
    case DbErr::TooLarge: return QStringLiteral("파일이 너무 커서 읽을 수 없습니다. %1");
    case DbErr::TooManyFields: return QStringLiteral("정의한 필드가 너무 많습니다. %1");
    case DbErr::FieldExists: return QStringLiteral("같은 필드를 두 번 정의할 수 없습니다. %1");
    case DbErr::DatabaseExists: return QStringLiteral("데이타베이스가 이미 있습니다.");
    case DbErr::OperationNotSupported: return QStringLiteral("이 종류의 개체에서는 할 수 없는 작업입니다.");
    case DbErr::ItemNotFound: return QStringLiteral("이 컬렉션에서 항목을 찾을 수 없습니다. %1");
    case DbErr::ExternalFormat: return QStringLiteral("외부 테이블이 예상한 형식이 아닙니다. %1");
    case DbErr::ExternalDriver:
        return QStringLiteral("외부 데이타베이스 드라이버에서 예기치 않은 오류가 생겼습니다. %1");
    case DbErr::NoFields: return QStringLiteral("테이블에는 필드가 하나 이상 있어야 합니다.");
    case DbErr::FieldRequired: return QStringLiteral("'%1' 필드는 비워 둘 수 없습니다.");
    case DbErr::ZeroLengthNotAllowed: return QStringLiteral("'%1' 필드에는 빈 문자열을 넣을 수 없습니다.");
    case DbErr::RecordTooLarge: return QStringLiteral("레코드가 너무 큽니다. %1");
    case DbErr::ValidationRule: return QStringLiteral("유효성 검사 규칙에 맞지 않는 값이 있습니다. %1");
    case DbErr::UnrecognizedFormat: return QStringLiteral("'%1'은(는) 알 수 없는 데이타베이스 형식입니다.");
    case DbErr::Overflow: return QStringLiteral("숫자 필드의 범위를 넘었습니다. %1");
    case DbErr::ObjectInvalid: return QStringLiteral("개체가 잘못되었거나 이미 닫혔습니다.");
    case DbErr::TypeConversion: return QStringLiteral("데이타 형식 변환 오류입니다. %1");
    case DbErr::ActionCancelled: return QStringLiteral("연결된 개체가 작업을 취소했습니다.");
    case DbErr::IndexNotFound: return QStringLiteral("'%1'은(는) 이 테이블의 인덱스가 아닙니다.");
    case DbErr::CharactersAfterEnd: return QStringLiteral("SQL 문의 끝 뒤에 문자가 있습니다.");
    // Numbers without a case end up here. The text does not include the number, which the caller
    // can still read from DbError::number.
    default: return QStringLiteral("데이타베이스 엔진 오류입니다. %1");
    }
}

DbError DbError::make(int number, const QString &arg)
{
    DbError e;
    e.number = number;
    QString text = standardText(number);
    // Templates without a marker skip this step, since QString::arg() warns when there is nothing
    // to replace; for DuplicateKey, for example, arg is dropped. Trimming removes the space left
    // before an empty argument: DiskError with no detail ends at its period. It also strips white
    // space at the end of an argument that closes the sentence.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(arg).trimmed();
    // For DbErr::None the description is empty and the number 0, so the result counts as ok().
    e.description = text;
    return e;
}
