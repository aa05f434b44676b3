/** Public check of a printed prescription's verification code. */
export function VerificationRoot({ code }: { code: string }) {
  return (
    <main data-root="verification" data-code={code}>
      <h1>Verificação de receita</h1>
      <p>
        Código: <strong>{code}</strong>
      </p>
    </main>
  );
}
