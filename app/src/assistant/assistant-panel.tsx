import { useEffect, useRef, useState } from 'react';
import { getClient } from '../data/client';
import { deploymentSettings } from '../data/deployment';
import { useSession } from '../data/session';
import { openExternalLink } from '../lib/open-external';
import { APP_VERSION } from '../lib/settings';
import { language, t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine } from '../ui/error-line';
import { AssistantError, askAssistant, MAX_QUESTION, sendFeedback, type ChatMessage } from './api';
import './assistant.css';

const SUGGESTIONS = [
  'Como monto um cardápio novo?',
  'O que quer dizer o amarelo "atende o mínimo"?',
  'Como coloco outra pessoa da clínica?',
  'Como faço uma prescrição de nutracêuticos?',
];

interface Turn extends ChatMessage {
  key: number;
  id?: string;
  /** The answer's rating once sent. */
  helpful?: boolean;
}

function SupportLink() {
  const contact = deploymentSettings()?.supportContact;
  if (!contact) return null;
  return (
    <a
      href={contact}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(e) => {
        e.preventDefault();
        void openExternalLink(contact);
      }}
    >
      {t('Falar com a equipe no WhatsApp')}
    </a>
  );
}

function Feedback({ turn, onRated }: { turn: Turn; onRated: (helpful: boolean) => void }) {
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const hasContact = Boolean(deploymentSettings()?.supportContact);
  if (!turn.id) return null;
  if (turn.helpful === true) return <p className="assistant-thanks">{t('Obrigado!')}</p>;
  if (turn.helpful === false) {
    return (
      <p className="assistant-thanks">
        {hasContact ? (
          <>
            {t('Obrigado. Se precisar,')} <SupportLink />
          </>
        ) : (
          t('Obrigado.')
        )}
      </p>
    );
  }
  const rate = async (helpful: boolean) => {
    setSending(true);
    setError(null);
    const failure = await sendFeedback(getClient(), turn.id!, helpful);
    setSending(false);
    if (failure) setError(failure);
    else onRated(helpful);
  };
  return (
    <div className="assistant-feedback">
      <span>{t('Ajudou?')}</span>
      <button
        type="button"
        className="icon-btn"
        aria-label={t('Sim, ajudou')}
        title={t('Sim, ajudou')}
        disabled={sending}
        onClick={() => void rate(true)}
      >
        👍
      </button>
      <button
        type="button"
        className="icon-btn"
        aria-label={t('Não ajudou')}
        title={t('Não ajudou')}
        disabled={sending}
        onClick={() => void rate(false)}
      >
        👎
      </button>
      <ErrorLine message={error} />
    </div>
  );
}

/** The assistant: questions about using Zelvana, answered from its help. */
export function AssistantPanel({ open, onClose }: { open: boolean; onClose: () => void }) {
  const session = useSession();
  const [turns, setTurns] = useState<Turn[]>([]);
  const [draft, setDraft] = useState('');
  const [waiting, setWaiting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const nextKey = useRef(1);
  const log = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);
  // A new message scrolls to the end; rating an earlier answer does not move the view.
  useEffect(() => {
    const el = log.current;
    if (el) el.scrollTop = el.scrollHeight;
  }, [turns.length, waiting]);

  const ask = async (text: string) => {
    const question = text.trim();
    if (!question || waiting || question.length > MAX_QUESTION) return;
    const asked: Turn = { key: nextKey.current++, role: 'user', content: question };
    const conversation = [...turns, asked];
    setTurns(conversation);
    setDraft('');
    setError(null);
    setWaiting(true);
    try {
      const reply = await askAssistant(
        getClient(),
        conversation.map(({ role, content }) => ({ role, content })),
        { clinicId: session.clinic?.clinicId, appVersion: APP_VERSION, language: language() },
      );
      setTurns([
        ...conversation,
        { key: nextKey.current++, role: 'assistant', content: reply.answer, id: reply.id },
      ]);
    } catch (e) {
      // The question goes back to the input so nothing typed is lost.
      setTurns(turns);
      setDraft(question);
      setError(
        (e instanceof AssistantError && e.serverText) ||
          t('O assistente não conseguiu responder agora. Tente de novo em instantes.'),
      );
    } finally {
      setWaiting(false);
    }
  };

  const rated = (key: number, helpful: boolean) =>
    setTurns((all) => all.map((x) => (x.key === key ? { ...x, helpful } : x)));

  return (
    <aside
      className="assistant-panel no-print"
      aria-label={t('Assistente do Zelvana')}
      hidden={!open}
    >
      <header className="assistant-head">
        <div>
          <h2>{t('Assistente do Zelvana')}</h2>
          <p>
            {t(
              'Tira dúvidas de como usar o programa. Conduta clínica é decisão do veterinário ou zootecnista.',
            )}
          </p>
        </div>
        <button
          type="button"
          className="icon-btn"
          aria-label={t('Fechar o assistente')}
          title={t('Fechar o assistente')}
          onClick={onClose}
        >
          ×
        </button>
      </header>
      <p className="assistant-source">
        {t('As respostas vêm da ajuda do Zelvana: o assistente procura a sua pergunta nela.')}
      </p>
      <div className="assistant-log" ref={log} role="log" aria-live="polite">
        {turns.length === 0 && (
          <div className="assistant-empty">
            <p>{t('Olá! Pergunte como fazer qualquer coisa no Zelvana. Por exemplo:')}</p>
            <ul>
              {SUGGESTIONS.map((s) => (
                <li key={s}>
                  <button
                    type="button"
                    className="assistant-suggestion"
                    onClick={() => void ask(t(s))}
                  >
                    {t(s)}
                  </button>
                </li>
              ))}
            </ul>
          </div>
        )}
        {turns.map((turn) => (
          <div key={turn.key} className={`assistant-msg assistant-msg-${turn.role}`}>
            <p>{turn.content}</p>
            {turn.role === 'assistant' && (
              <Feedback turn={turn} onRated={(helpful) => rated(turn.key, helpful)} />
            )}
          </div>
        ))}
        {waiting && (
          <p className="assistant-writing" aria-busy="true">
            {t('Escrevendo…')}
          </p>
        )}
      </div>
      <ErrorLine message={error} />
      <form
        className="assistant-form"
        onSubmit={(e) => {
          e.preventDefault();
          void ask(draft);
        }}
      >
        <textarea
          ref={input}
          value={draft}
          maxLength={MAX_QUESTION}
          rows={2}
          aria-label={t('Sua pergunta')}
          placeholder={t('Escreva a sua pergunta')}
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={(e) => {
            // Enter sends; Shift+Enter breaks the line.
            if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
              e.preventDefault();
              void ask(draft);
            }
          }}
        />
        <Button type="submit" variant="primary" disabled={waiting || draft.trim() === ''}>
          {t('Enviar')}
        </Button>
      </form>
      <p className="assistant-foot">
        {deploymentSettings()?.supportContact ? (
          <>
            {t('Respostas automáticas, podem errar. Precisa de uma pessoa?')} <SupportLink />
          </>
        ) : (
          t('Respostas automáticas, podem errar.')
        )}
      </p>
    </aside>
  );
}
